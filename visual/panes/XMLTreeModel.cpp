/*
 * Exposes one side's XMLTree as a one-column Qt tree model whose internal pointers are XMLNode
 * pointers. At the top level, row 0 is the root and row 1 is the document item, when there is one.
 * A short child list is walked through its siblings. A long one (more than kListFrom children) is
 * copied once into a cached vector in m_lists, along with an index sorted by node address for
 * finding a node's row. The cache is dropped inside model resets, both when shown status changes
 * and around any tree change made through Rebuild. While not shown, the model reports no rows.
 * Colour and state roles are computed from the shared PaneContext.
 */
#include "visual/panes/XMLTreeModel.h"

#include "visual/panes/PaneContext.h"
#include "visual/panes/RowCounts.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <functional>
#include <numeric>

namespace velmark {

XMLTreeModel::XMLTreeModel(const PaneContext& context, int side, XMLTree& document, QObject* parent)
    : QAbstractItemModel(parent), m_context(context), m_side(side), m_document(document)
{
}

XMLTreeModel::~XMLTreeModel() = default;

void XMLTreeModel::SetShown(bool shown)
{
    // The reset makes views drop all indexes before the cached child lists, which hold node
    // pointers, are cleared.
    beginResetModel();
    m_shown = shown;
    m_lists.clear();
    endResetModel();
}

void XMLTreeModel::Rebuild(const std::function<void()>& change)
{
    beginResetModel();
    // The change runs between the reset calls, so no view uses an index while the tree is changed,
    // and the stale cache is gone beforehand.
    m_lists.clear();
    if (change)
        change();
    endResetModel();
}

void XMLTreeModel::NotifyLayoutChanged()
{
    // Views lay out again without a reset; persistent indexes are not remapped here.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

XMLNode* XMLTreeModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<XMLNode*>(index.internalPointer()) : nullptr;
}

QModelIndex XMLTreeModel::IndexOf(const XMLNode* node) const
{
    if (!node || !m_shown)
        return {};
    // The row comes from RowOf; while hidden no index is given out.
    return createIndex(RowOf(node), 0, const_cast<XMLNode*>(node));
}

QString XMLTreeModel::TotalText() const
{
    const uint32_t mode = m_context.ViewMode();
    // The normal view shows only the element count; the other views add the displayed count, and
    // any mode other than differences is labelled similarities.
    if (mode == VisualSettings::kViewNormal)
        return QStringLiteral("Total elements %1").arg(m_document.elementCount);
    return QStringLiteral("Total elements %1 / display %2 (%3)")
        .arg(m_document.elementCount)
        .arg(m_displayCount)
        .arg(mode == VisualSettings::kViewDifferences ? QStringLiteral("View: Differences")
                                                      : QStringLiteral("View: Similarities"));
}

XMLNode* XMLTreeModel::TopLevel(int row) const
{
    if (!m_shown || !m_document.root)
        return nullptr;
    if (row == 0)
        return m_document.root;
    // Row 1 yields the document item, or null when the tree has none; any other row yields null.
    return row == 1 ? m_document.documentItem : nullptr;
}

XMLTreeModel::ChildList& XMLTreeModel::ListOf(XMLNode* parent) const
{
    // Built on first request for a parent by walking its siblings, then reused until the next
    // reset clears m_lists.
    auto& slot = m_lists[parent];
    if (!slot) {
        slot = std::make_unique<ChildList>();
        slot->nodes.reserve(parent->childCount);
        for (XMLNode* c = parent->firstChild; c; c = c->nextSibling)
            slot->nodes.push_back(c);
    }
    return *slot;
}

XMLNode* XMLTreeModel::ChildAt(XMLNode* parent, int row) const
{
    // Rows are checked against childCount; a short list is walked row by row, so the cost grows
    // with the row.
    if (row < 0 || static_cast<uint32_t>(row) >= parent->childCount)
        return nullptr;
    if (parent->childCount <= kListFrom) {
        XMLNode* c = parent->firstChild;
        for (int i = 0; c && i < row; ++i)
            c = c->nextSibling;
        return c;
    }
    const ChildList& list = ListOf(parent);
    // If the cached list is shorter than childCount, the missing rows give null.
    return static_cast<size_t>(row) < list.nodes.size() ? list.nodes[static_cast<size_t>(row)] : nullptr;
}

int XMLTreeModel::RowOf(const XMLNode* node) const
{
    XMLNode* parent = node->parent;
    // A parentless node is the document item at row 1 or the root at row 0.
    if (!parent)
        return node == m_document.documentItem ? 1 : 0;
    if (parent->childCount <= kListFrom) {
        int row = 0;
        for (const XMLNode* c = parent->firstChild; c && c != node; c = c->nextSibling)
            ++row;
        return row;
    }
    ChildList& list = ListOf(parent);
    // Positions sorted by address: a row is found by binary search, built once per long list.
    const std::less<const XMLNode*> before;
    // The address index is built when its size no longer matches the list, which happens on first
    // use after the list was cached.
    if (list.byAddress.size() != list.nodes.size()) {
        list.byAddress.resize(list.nodes.size());
        std::iota(list.byAddress.begin(), list.byAddress.end(), 0u);
        std::sort(list.byAddress.begin(), list.byAddress.end(),
                  [&](uint32_t a, uint32_t b) { return before(list.nodes[a], list.nodes[b]); });
    }
    // For nodes A, B, C stored in that order but with addresses ordered C, A, B, byAddress is [2,
    // 0, 1]; searching for A finds entry 0, so its row is 0; a node not in the list gives row 0.
    auto it = std::lower_bound(list.byAddress.begin(), list.byAddress.end(), node,
                               [&](uint32_t a, const XMLNode* n) { return before(list.nodes[a], n); });
    return it != list.byAddress.end() && list.nodes[*it] == node ? static_cast<int>(*it) : 0;
}

QModelIndex XMLTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists; any other column, a negative row or a hidden model gives an invalid
    // index.
    if (column != 0 || row < 0 || !m_shown)
        return {};
    XMLNode* node = parent.isValid() ? ChildAt(NodeOf(parent), row) : TopLevel(row);
    return node ? createIndex(row, 0, node) : QModelIndex();
}

QModelIndex XMLTreeModel::parent(const QModelIndex& child) const
{
    const XMLNode* node = NodeOf(child);
    // The root and the document item have no parent node, so they sit at the top level.
    if (!node || !node->parent)
        return {};
    return createIndex(RowOf(node->parent), 0, node->parent);
}

int XMLTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!m_shown)
        return 0;
    if (!parent.isValid())
        return m_document.root ? (m_document.documentItem ? 2 : 1) : 0;
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(NodeOf(parent)->childCount);
}

int XMLTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool XMLTreeModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

Qt::ItemFlags XMLTreeModel::flags(const QModelIndex& index) const
{
    const XMLNode* node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A leaf tells the view that no children will appear, so no expand indicator is needed.
    if (node->childCount == 0)
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant XMLTreeModel::data(const QModelIndex& index, int role) const
{
    const XMLNode* node = NodeOf(index);
    if (!node || !m_shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (node->IsDocumentItem())
            return TotalText();
        return QString::fromUtf16(node->NameForm().data(), static_cast<qsizetype>(node->NameForm().size()));
    case Qt::DecorationRole:
        // The image number comes from ImageRole through this same method, and the image is fetched
        // without a pixel ratio.
        return m_context.painter.Images().At(data(index, ImageRole).toInt());
    case NodeRole:
        // The node pointer travels as a plain integer so it can be stored in a QVariant.
        return QVariant::fromValue(reinterpret_cast<quintptr>(node));
    default:
        return StateData(*node, role);
    }
}

QVariant XMLTreeModel::StateData(const XMLNode& node, int role) const
{
    // The difference state, ignore class and selection are computed for every role, even those
    // that use none of them.
    const ShowContext show = m_context.Show(m_side);
    const TreePainter& painter = m_context.painter;
    const int d = DifferenceState(node, show);
    const int g = IgnoreClass(node);
    const bool selected = &node == m_context.currentNode || &node == m_context.linkedNode;
    switch (role) {
    case StateRole: return static_cast<int>(StateOf(node, show));
    // The document item always shows the leaf image; other nodes are shown as collapsed.
    case ImageRole: return node.IsDocumentItem() ? int{kImageLeaf} : ItemImage(node, show, false);
    case DifferenceRole: return d;
    case IgnoreClassRole: return g;
    case NameColorRole: return NameColorIndex(d, g, selected);
    case NameBackgroundRole: return painter.NameBackground(NameColorIndex(d, g, selected));
    case NameForegroundRole: return painter.NameText(NameColorIndex(d, g, selected));
    case AttrBackgroundRole: return painter.ContentBackground(ContentColorIndex(node, d, g, kIgnoreAttributes));
    case AttrForegroundRole: return painter.ContentText(ContentColorIndex(node, d, g, kIgnoreAttributes));
    case TextBackgroundRole: return painter.ContentBackground(ContentColorIndex(node, d, g, kIgnoreText));
    case TextForegroundRole: return painter.ContentText(ContentColorIndex(node, d, g, kIgnoreText));
    // At least one row, as sizeHint assumes for a rowCount of 0.
    case RowCountRole: return std::max<int>(1, node.rowCount);
    default: return {};
    }
}

}  // namespace velmark
