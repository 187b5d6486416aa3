#include "visual/panes/XMLTreeView.h"

#include "engine/model/TreeWalk.h"
#include "visual/panes/RowCounts.h"
#include "visual/panes/TreePanes.h"
#include "visual/panes/XMLItemDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <vector>

namespace velmark {

namespace {

// Width of the text part of an item: 320 blanks, as much as a long line needs to scroll to.
constexpr int kItemBlanks = 320;
// Levels of indentation the column leaves room for beyond the blanks.
constexpr int kIndentLevels = 8;

}  // namespace

XMLTreeView::XMLTreeView(TreePanes& panes, int side, QWidget* parent)
    : QTreeView(parent),
      m_panes(panes),
      m_context(panes.Context()),
      m_side(side),
      m_model(panes.Context(), side, m_document)
{
    setObjectName(side == 0 ? QStringLiteral("XMLLeft") : QStringLiteral("XMLRight"));
    setWindowTitle(QStringLiteral("XML"));
    setModel(&m_model);
    setItemDelegate(new XMLItemDelegate(*this, m_context));
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);  // selections scroll by ScrollIntoView
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* bar = o == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, o, bar](int action) { m_panes.MirrorScroll(*this, o, action, bar->sliderPosition()); });
    }
    ApplyFont();
}

XMLTreeView::~XMLTreeView()
{
    // Nothing refers to this pane's elements any more, and the model goes before the view's own
    // teardown touches it.
    m_closing = true;
    m_panes.ForgetSelectionIn(*this, false);
    setModel(nullptr);
}

void XMLTreeView::BeginLoad()
{
    m_panes.ForgetSelectionIn(*this);
    m_loaded = false;
    m_hasTallItems = false;
    m_refitPending = false;
    m_model.SetShown(false);
    DetachPartners();
    m_document.Clear();
    SetDisplayCount(0);
    ShowPosition();
}

void XMLTreeView::FinishLoad()
{
    const bool full = m_context.DisplayFullMode();
    ForEachPreOrder(m_document.root, [&](XMLNode& n) {
        SetRowCounts(n);
        if (full && ContentRows(n) > kTallItemRows)
            m_hasTallItems = true;
    });
    SetDisplayCount(m_document.elementCount);
    m_loaded = true;
    m_model.SetShown(true);
    UpdateColumnWidth();
    RefreshPane(kClearSelection | kSuspendPainting | kRepaint);
}

void XMLTreeView::ClearPane(bool force)
{
    if (!m_loaded && !force)
        return;
    m_loaded = false;
    m_refitPending = false;
    m_panes.ForgetSelectionIn(*this);
    m_model.SetShown(false);
    if (m_document.root) {
        emit m_panes.statusMessage(QStringLiteral("O#Deleting..."));
        DetachPartners();
    }
    m_document.Clear();
    SetDisplayCount(0);
    ShowPosition();
    viewport()->update();
}

void XMLTreeView::DetachPartners()
{
    ForEachPreOrder(m_document.root, [](XMLNode& n) {
        XMLNode* partner = n.Partner();
        if (partner && partner->partner == &n)
            partner->partner = nullptr;
    });
}

void XMLTreeView::RefreshPane(int flags)
{
    XMLNode* remembered = SelectedNode();
    if (flags & kSuspendPainting)
        setUpdatesEnabled(false);
    if (flags & kClearSelection)
        selectionModel()->clear();
    const QModelIndex top = m_model.index(0, 0);
    if (top.isValid()) {
        collapse(top);
        expand(top);
    }
    XMLNode* target = remembered && !remembered->IsDocumentItem() ? remembered : m_document.root;
    if (m_loaded && target)
        SelectElement(target);
    if (flags & kSuspendPainting)
        setUpdatesEnabled(true);
    if (flags & kRepaint)
        viewport()->update();
    ShowPosition();
}

void XMLTreeView::RestoreSelection(const XMLNode* node)
{
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid())
        return;
    const QSignalBlocker quiet(selectionModel());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void XMLTreeView::ShowPosition()
{
    const XMLNode* node = m_loaded ? SelectedNode() : nullptr;
    emit m_panes.positionChanged(m_side,
                                 node && !node->IsDocumentItem() ? TreePanes::PositionText(*node) : QString());
}

void XMLTreeView::SetRowCounts(XMLNode& node)
{
    const RowCounts rows = ComputeRowCounts(node, m_context.DisplayFullMode(), m_context.HandleNewLine());
    node.attrRows = rows.attrRows;
    node.textRows = rows.textRows;
    node.rowCount = rows.rowCount;
}

void XMLTreeView::SetAllRowCounts()
{
    if (!m_loaded)
        return;
    ForEachPreOrder(m_document.root, [this](XMLNode& n) { SetRowCounts(n); });
    m_model.NotifyLayoutChanged();
}

XMLNode* XMLTreeView::SelectedNode() const
{
    return XMLTreeModel::NodeOf(selectionModel()->currentIndex());
}

void XMLTreeView::SelectElement(const XMLNode* node)
{
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    ExpandAncestors(index);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void XMLTreeView::ExpandAncestors(const QModelIndex& index)
{
    std::vector<QModelIndex> chain;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!isExpanded(*it))
            expand(*it);
}

void XMLTreeView::ExpandSubtree(XMLNode* node, bool expand)
{
    if (!node || !m_loaded)
        return;
    // With a layout pending, expanding and collapsing only record the state: one layout follows.
    scheduleDelayedItemsLayout();
    ForEachPreOrder(node, [&](XMLNode& n) {
        if (n.childCount == 0)
            return;
        const QModelIndex index = m_model.IndexOf(&n);
        if (expand)
            QTreeView::expand(index);
        else
            collapse(index);
    });
}

void XMLTreeView::ExpandDifferences(XMLNode* top)
{
    if (!top || !m_loaded)
        return;
    scheduleDelayedItemsLayout();
    const ShowContext show = m_context.Show(m_side);
    const XMLNode* lastExpanded = nullptr;
    ForEachPreOrder(top, [&](XMLNode& n) {
        if (n.parent && n.parent != lastExpanded && DifferenceState(n, show) != 0) {
            expand(m_model.IndexOf(n.parent));
            lastExpanded = n.parent;
        }
    });
}

void XMLTreeView::ElementsChanged()
{
    m_model.Rebuild();
}

void XMLTreeView::RequestRefit()
{
    if (m_refitPending)
        return;
    m_refitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitPending = false;
            m_model.NotifyLayoutChanged();
            RefreshPane(kRepaint);
        },
        Qt::QueuedConnection);
}

void XMLTreeView::ApplyFont()
{
    setFont(m_context.painter.TreeFont());
    UpdateColumnWidth();
    m_model.NotifyLayoutChanged();
}

void XMLTreeView::UpdateColumnWidth()
{
    const int blanks = kItemBlanks * m_context.painter.Metrics().horizontalAdvance(QLatin1Char(' '));
    const int width = XMLItemDelegate::kTextIndent + blanks + kIndentLevels * indentation();
    setColumnWidth(0, std::max(width, viewport()->width()));
}

void XMLTreeView::ScrollIntoView(const QModelIndex& index)
{
    ExpandAncestors(index);
    const QRect item = visualRect(index);
    const QRect client = viewport()->rect();
    const XMLNode* node = XMLTreeModel::NodeOf(index);
    const bool shown = item.isValid() && item.top() >= 0 && item.left() >= 0
        && ((node && node->IsDocumentItem()) || client.bottom() >= item.bottom());
    if (shown)
        return;
    setUpdatesEnabled(false);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    horizontalScrollBar()->setValue(0);
    setUpdatesEnabled(true);
    viewport()->update();
}

void XMLTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_closing)
        return;
    XMLNode* node = XMLTreeModel::NodeOf(current);
    if (node)
        ScrollIntoView(current);
    m_panes.OnPaneSelection(*this, node);
}

void XMLTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_closing)
        return;
    // A click into the other pane's already selected (linked) item makes it the current one.
    XMLNode* node = SelectedNode();
    if (node && !m_context.linkedSelectionInProgress && node != m_context.currentNode)
        m_panes.SelectNode(*this, node);
}

void XMLTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        m_panes.CopyElementToClipboard();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void XMLTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    UpdateColumnWidth();
}

}  // namespace velmark
