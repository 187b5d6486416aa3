/*
 * Turns the flat list of result rows into a tree of folders and files for a tree view. Build
 * creates one Node per folder from the relative paths and sums file counters into every enclosing
 * folder. It adds file nodes only for rows the `shown` filter accepts. Each index carries its Node
 * as internal pointer, and a Node's parent and position let parent() rebuild the parent's index.
 * Nodes keep raw pointers into the rows handed to Build, so those rows must outlive the tree until
 * the next Build or Clear.
 */
#include "folders/window/FolderTreeModel.h"

#include <QIcon>

#include <unordered_map>

#include "folders/window/RowLook.h"
#include "folders/window/RowModel.h"
#include "folders/window/RowText.h"

namespace velmark {

struct FolderTreeModel::Node {
    std::u16string name;             // the last part of the path
    std::u16string relative;         // of a folder: "sub/deeper/"
    const ResultRow* row = nullptr;  // a file's row, or a folder's own row when it has one
    bool folder = true;
    Node* parent = nullptr;
    // Kept so parent() can create the parent's index without searching.
    int position = 0;  // among the parent's children
    std::vector<std::unique_ptr<Node>> children;
    FolderCounts counts;

    // Sets the back link and position before the move. The returned pointer stays valid as
    // children grows, since each node lives in its own unique_ptr.
    Node* Add(std::unique_ptr<Node> child)
    {
        child->parent = this;
        child->position = static_cast<int>(children.size());
        children.push_back(std::move(child));
        return children.back().get();
    }
};

namespace {

QString Q(std::u16string_view text)
{
    // DisplayPath shapes the text as the list shows it before it becomes a QString.
    const std::u16string shown = DisplayPath(text);
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Same weights as FolderTotals::Count: 2 per compared pair, 1 per one-sided file, nothing for
// folder rows.
void Count(FolderCounts& counts, std::int32_t result)
{
    switch (CategoryOf(result)) {
    case RowCategory::Identical:
        counts.identical += 2;
        break;
    case RowCategory::Different:
        counts.different += 2;
        break;
    case RowCategory::Missing:
        counts.missing += 1;
        break;
    case RowCategory::Errors:
        counts.errors += 2;
        break;
    case RowCategory::Folder:
        break;
    }
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>()) {}

FolderTreeModel::~FolderTreeModel() = default;

void FolderTreeModel::Clear()
{
    beginResetModel();
    // A fresh empty root drops every node; views learn of it through the reset.
    m_root = std::make_unique<Node>();
    endResetModel();
}

void FolderTreeModel::Build(const std::vector<std::unique_ptr<ResultRow>>& rows,
                            const std::function<bool(const ResultRow&)>& shown)
{
    beginResetModel();
    m_root = std::make_unique<Node>();
    // The empty relative path maps to the root, which ends folderOf's recursion.
    std::unordered_map<std::u16string, Node*> folders{{u"", m_root.get()}};
    // The folder node of `relative` ("a/b/"), made with its parents as needed.
    std::function<Node*(const std::u16string&)> folderOf = [&](const std::u16string& relative) -> Node* {
        if (auto found = folders.find(relative); found != folders.end())
            return found->second;
        // Searching from size-2 skips the trailing "/". For "a/b/" the cut is 1, giving parent
        // "a/" and name "b". For "a/" nothing is found, so the parent is the root. The relative
        // path must therefore end in "/".
        const std::size_t cut = relative.rfind(u'/', relative.size() - 2);
        const std::u16string parentPath = cut == std::u16string::npos ? u"" : relative.substr(0, cut + 1);
        Node* parent = folderOf(parentPath);
        auto node = std::make_unique<Node>();
        node->relative = relative;
        node->name = relative.substr(parentPath.size(), relative.size() - parentPath.size() - 1);
        Node* made = parent->Add(std::move(node));
        folders.emplace(relative, made);
        return made;
    };
    for (const auto& owned : rows) {
        const ResultRow& row = *owned;
        std::u16string relative(row.Relative());
        if (row.IsFolderRow()) {
            // A trailing "/" is added when missing, so the key matches the one file rows produce.
            // The compared folders' own row has an empty path and attaches to the root.
            if (!relative.empty() && relative.back() != u'/')
                relative += u'/';
            folderOf(relative)->row = &row;
            continue;
        }
        const std::size_t cut = relative.rfind(u'/');
        const std::u16string folderPath = cut == std::u16string::npos ? u"" : relative.substr(0, cut + 1);
        Node* folder = folderOf(folderPath);
        // Counts go into the file's folder and every ancestor up to the root before the filter
        // runs, so hidden files still count.
        for (Node* n = folder; n; n = n->parent)
            Count(n->counts, row.result);
        // A filtered-out row leaves no node, but its folder was already made above and still
        // appears.
        if (!shown(row))
            continue;
        auto node = std::make_unique<Node>();
        node->name = relative.substr(folderPath.size());
        node->row = &row;
        node->folder = false;
        folder->Add(std::move(node));
    }
    endResetModel();
}

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const
{
    // An invalid index stands for the root.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = NodeOf(parent);
    if (row < 0 || row >= static_cast<int>(node->children.size()) || column < 0 || column >= kColumnCount)
        return {};
    // The child node itself becomes the internal pointer, read back by NodeOf.
    return createIndex(row, column, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = NodeOf(child);
    // Top-level nodes have the root as parent, which Qt expects as an invalid index.
    if (!child.isValid() || !node->parent || node->parent == m_root.get())
        return {};
    return createIndex(node->parent->position, 0, node->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, following the tree model convention.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return kColumnCount; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = NodeOf(index);
    if (!node->folder) {
        // The row pointer travels as an integer inside the variant.
        if (role == kRowRole)
            return QVariant::fromValue(reinterpret_cast<quintptr>(node->row));
        if (role == Qt::DisplayRole && index.column() == kNameColumn)
            return Q(node->name);
        if (role == Qt::DisplayRole) {
            // The list's texts for the other columns.
            switch (index.column()) {
            case kFirstSizeColumn:
                // Sizes and times are blank for a side that was not examined.
                return node->row->leftFacts.known ? SizeText(node->row->leftFacts.size) : QString();
            case kFirstTimeColumn:
                return node->row->leftFacts.known ? TimeText(node->row->leftFacts.modified) : QString();
            case kSecondSizeColumn:
                return node->row->rightFacts.known ? SizeText(node->row->rightFacts.size) : QString();
            case kSecondTimeColumn:
                return node->row->rightFacts.known ? TimeText(node->row->rightFacts.modified) : QString();
            case kResultColumn:
                return ResultText(*node->row);
            default:
                return {};
            }
        }
        return {};
    }
    const FolderCounts& c = node->counts;
    // A folder whose own row is not a plain folder pair, such as a one-sided folder or an outside
    // link, is labelled with that row's result text.
    const bool oneSided = node->row && node->row->result != kFolderResult;
    switch (role) {
    case kStateRole:
        // "differs" follows FolderCounts::Differs. Otherwise the state is "same" when any
        // identical file lies below, else "empty".
        return c.Differs() ? QStringLiteral("differs")
                           : c.identical > 0 ? QStringLiteral("same") : QStringLiteral("empty");
    case Qt::DisplayRole:
        if (index.column() == kNameColumn)
            return Q(node->name) + QStringLiteral("/");
        if (index.column() == kResultColumn) {
            // For example "3 identical, 2 different, 1 missing, 0 failing". The numbers include
            // files hidden by the filter.
            const QString counts = QStringLiteral("%1 identical, %2 different, %3 missing, %4 failing")
                                       .arg(c.identical).arg(c.different).arg(c.missing).arg(c.errors);
            return oneSided ? ResultText(*node->row) + QStringLiteral(": ") + counts
                            : (c.Differs() ? QStringLiteral("Differs: ") : QStringLiteral("Same: ")) + counts;
        }
        return {};
    case Qt::DecorationRole:
        return index.column() == kNameColumn ? QIcon(CategoryIcon(RowCategory::Folder)) : QVariant();
    case Qt::ForegroundRole:
        return c.Differs() ? QColor(170, 0, 0) : QVariant();
    case Qt::ToolTipRole:
        // Only a folder with its own row has two paths to show.
        return node->row ? Q(node->row->Left()) + QStringLiteral("\n") + Q(node->row->Right()) : QVariant();
    default:
        return {};
    }
}

QVariant FolderTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnTitle(section);
}

// An invalid index gives the root's counts, which sum every file row of the last Build.
FolderCounts FolderTreeModel::Counts(const QModelIndex& index) const { return NodeOf(index)->counts; }

QModelIndex FolderTreeModel::FolderIndex(const std::u16string& relative) const
{
    const Node* node = m_root.get();
    std::size_t start = 0;
    // Walks one path part at a time. "a/b/" and "a/b" both reach folder b, because a missing "/"
    // makes the last part run to the end.
    while (start < relative.size()) {
        const std::size_t end = relative.find(u'/', start);
        const std::u16string part = relative.substr(start, end - start);
        const Node* next = nullptr;
        // Only folder children match, so a file of the same name is passed over.
        for (const auto& child : node->children)
            if (child->folder && child->name == part)
                next = child.get();
        if (!next)
            return {};
        node = next;
        start = end == std::u16string::npos ? relative.size() : end + 1;
    }
    // The empty path ends at the root and gives the invalid index, which views treat as the root.
    return node == m_root.get() ? QModelIndex() : createIndex(node->position, 0, const_cast<Node*>(node));
}

}  // namespace velmark
