/*
 * Keeps three lists for one run. m_rows owns every row in walk order, m_order points to every row
 * in the current order (walk order or sorted), and m_shown holds those of m_order that pass the
 * view mask and the name search; m_shown is all the view sees. sort rebuilds m_order from m_rows
 * and ends in Refill, as do SetViewMask and SetNameSearch. Refill and Clear reset the model and
 * drop the search match, because row numbers change. Append only adds at the end, so a sorted list
 * needs SortAgain afterwards.
 */
#include "folders/window/RowModel.h"

#include <QDateTime>

#include <algorithm>

#include "folders/window/RowText.h"

namespace velmark {
namespace {

QString Shown(std::u16string_view path)
{
    const std::u16string text = DisplayPath(path);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Only ASCII letters are folded; every other character compares as it is.
char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Names compare without ASCII case first, then as they are, so the order is total.
int CompareNames(std::u16string_view a, std::u16string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return Fold(a[i]) < Fold(b[i]) ? -1 : 1;
    // A name that is a prefix of the other sorts first.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // For names equal but for case, the raw compare decides, so "A" sorts before "a" (65 < 97).
    return a.compare(b);
}

enum class FileFact { Size, Modified };

// A missing side sorts before every present one.
std::int64_t Key(const FileFacts& facts, FileFact fact)
{
    // INT64_MIN puts rows without that file first in ascending order and last in descending order.
    if (!facts.known)
        return INT64_MIN;
    return fact == FileFact::Size ? facts.size : facts.modified;
}

// Folders first, then identical, different, missing, errors; then the code.
int ResultRank(const ResultRow& row)
{
    // The category decides only while results lie in 0..63; within one category, rows order by
    // result code.
    return static_cast<int>(row.category) * 64 + row.result;
}

int CompareBy(int column, const ResultRow& a, const ResultRow& b)
{
    const auto three = [](std::int64_t x, std::int64_t y) { return x < y ? -1 : x > y ? 1 : 0; };
    switch (column) {
    case kFirstSizeColumn:
        return three(Key(a.leftFacts, FileFact::Size), Key(b.leftFacts, FileFact::Size));
    case kFirstTimeColumn:
        return three(Key(a.leftFacts, FileFact::Modified), Key(b.leftFacts, FileFact::Modified));
    case kSecondSizeColumn:
        return three(Key(a.rightFacts, FileFact::Size), Key(b.rightFacts, FileFact::Size));
    case kSecondTimeColumn:
        return three(Key(a.rightFacts, FileFact::Modified), Key(b.rightFacts, FileFact::Modified));
    case kResultColumn:
        return three(ResultRank(a), ResultRank(b));
    // Unknown columns compare equal, so the stable sort leaves walk order.
    default:
        return 0;
    }
}

}  // namespace

QString ColumnTitle(int column)
{
    switch (column) {
    case kNameColumn:
        return QStringLiteral("Name");
    case kFirstSizeColumn:
        return QStringLiteral("First size");
    case kFirstTimeColumn:
        return QStringLiteral("First modified");
    case kSecondSizeColumn:
        return QStringLiteral("Second size");
    case kSecondTimeColumn:
        return QStringLiteral("Second modified");
    case kResultColumn:
        return QStringLiteral("Result");
    default:
        return {};
    }
}

QString ResultText(const ResultRow& row)
{
    switch (row.result) {
    case 0:
        return QStringLiteral("Identical");
    case 1:
    case 2:
        return QStringLiteral("Different");
    case kMissingResult:
        // A missing result with both paths present means both exist but one is not a regular file.
        if (row.leftPath.empty())
            return QStringLiteral("Only in second");
        if (row.rightPath.empty())
            return QStringLiteral("Only in first");
        return QStringLiteral("Not compared (not a regular file)");
    case 3:
        return QStringLiteral("Error: invalid arguments");
    case 4:
        return QStringLiteral("Error: options file not opened");
    case 6:
        return QStringLiteral("Error: loading failed");
    case kFolderResult:
        return QStringLiteral("Folder");
    case kMissingFolderResult:
        return row.leftPath.empty() ? QStringLiteral("Folder only in second") : QStringLiteral("Folder only in first");
    case kOutsideLinkResult:
        return QStringLiteral("Link out of the folder: not entered");
    default:
        return QStringLiteral("Result %1").arg(row.result);
    }
}

QString SizeText(std::int64_t bytes) { return QString::number(bytes); }

QString TimeText(std::int64_t nanoseconds)
{
    // Nanoseconds are cut to milliseconds; e.g. 1,500,000,000 ns gives 1500 ms, 1.5 s after the
    // epoch, shown in local time.
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

RowModel::RowModel(QObject* parent) : QAbstractItemModel(parent) {}

RowModel::~RowModel() = default;

QModelIndex RowModel::index(int row, int column, const QModelIndex& parent) const
{
    // The model is a flat list: only top-level indexes of shown rows and known columns are valid.
    if (parent.isValid() || row < 0 || row >= static_cast<int>(m_shown.size()) || column < 0 || column >= kColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex RowModel::parent(const QModelIndex&) const { return {}; }

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int RowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    const ResultRow* row = Row(index.row());
    if (!row)
        return {};
    // The pointer stays usable until Clear frees the rows.
    if (role == kRowRole)
        return QVariant::fromValue(reinterpret_cast<quintptr>(row));
    if (role == Qt::ToolTipRole && index.column() == kNameColumn)
        return Shown(row->Left()) + QStringLiteral("\n") + Shown(row->Right());
    // Sizes and times are right-aligned; name and result keep the default.
    if (role == Qt::TextAlignmentRole && index.column() != kNameColumn && index.column() != kResultColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case kNameColumn:
        return Shown(row->Relative());
    case kFirstSizeColumn:
        return row->leftFacts.known ? SizeText(row->leftFacts.size) : QString();
    case kFirstTimeColumn:
        return row->leftFacts.known ? TimeText(row->leftFacts.modified) : QString();
    case kSecondSizeColumn:
        return row->rightFacts.known ? SizeText(row->rightFacts.size) : QString();
    case kSecondTimeColumn:
        return row->rightFacts.known ? TimeText(row->rightFacts.modified) : QString();
    case kResultColumn:
        return ResultText(*row);
    default:
        return {};
    }
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return ColumnTitle(section);
}

void RowModel::sort(int column, Qt::SortOrder order)
{
    // Any column outside the range means walk order (-1), and it is stored so SortAgain repeats
    // it.
    m_sortColumn = column < 0 || column >= kColumnCount ? -1 : column;
    m_sortOrder = order;
    m_order.clear();
    m_order.reserve(m_rows.size());
    // m_order is rebuilt from m_rows, so every sort starts from walk order and equal keys keep
    // that order.
    for (const auto& row : m_rows)
        m_order.push_back(row.get());
    // Names have their own comparison; CompareBy gives 0 for them.
    if (m_sortColumn == kNameColumn) {
        std::stable_sort(m_order.begin(), m_order.end(), [](const ResultRow* a, const ResultRow* b) {
            return CompareNames(a->Relative(), b->Relative()) < 0;
        });
    } else if (m_sortColumn >= 0) {
        const int c = m_sortColumn;
        std::stable_sort(m_order.begin(), m_order.end(),
                         [c](const ResultRow* a, const ResultRow* b) { return CompareBy(c, *a, *b) < 0; });
    }
    // Descending reverses the ascending result, which also reverses the walk order of equal keys.
    if (m_sortColumn >= 0 && order == Qt::DescendingOrder)
        std::reverse(m_order.begin(), m_order.end());
    Refill();
}

bool RowModel::Shows(const ResultRow& row) const
{
    // Each category is a bit tested against the mask.
    if (!(static_cast<std::uint32_t>(row.category) & m_mask))
        return false;
    // m_search is already folded, and FindIgnoringCase folds only the path side. An empty search
    // shows every row, which FindIgnoringCase would not do on its own.
    return m_search.empty() || FindIgnoringCase(row.Relative(), m_search).has_value();
}

void RowModel::Refill()
{
    beginResetModel();
    m_shown.clear();
    for (const ResultRow* row : m_order)
        if (Shows(*row))
            m_shown.push_back(row);
    // Row numbers change here, so the old match would point at a different row.
    m_match = {};
    endResetModel();
}

void RowModel::Append(std::vector<std::unique_ptr<ResultRow>> rows)
{
    std::vector<const ResultRow*> shown;
    // Pointers are taken before the unique_ptrs move into m_rows; the move keeps the objects, so
    // the pointers stay valid.
    for (const auto& row : rows) {
        m_order.push_back(row.get());
        if (Shows(*row))
            shown.push_back(row.get());
    }
    for (auto& row : rows)
        m_rows.push_back(std::move(row));
    // No insert signal is sent for an empty range, since beginInsertRows needs last >= first.
    if (shown.empty())
        return;
    const int first = static_cast<int>(m_shown.size());
    // New shown rows go after the current ones, even in a sorted list.
    beginInsertRows({}, first, first + static_cast<int>(shown.size()) - 1);
    m_shown.insert(m_shown.end(), shown.begin(), shown.end());
    endInsertRows();
}

void RowModel::Clear()
{
    // The view drops its indexes in the reset before the rows they point at are freed.
    beginResetModel();
    m_shown.clear();
    m_order.clear();
    m_rows.clear();
    m_match = {};
    endResetModel();
}

void RowModel::SetViewMask(std::uint32_t mask)
{
    m_mask = mask;
    Refill();
}

void RowModel::SetNameSearch(const std::u16string& text)
{
    std::u16string lower;
    for (char16_t c : text)
        lower += Fold(c);
    // An unchanged search (e.g. "ABC" after "abc") keeps the rows and the match as they are.
    if (lower == m_search)
        return;
    m_search = std::move(lower);
    Refill();
}

const ResultRow* RowModel::Row(int row) const
{
    return row >= 0 && row < static_cast<int>(m_shown.size()) ? m_shown[static_cast<std::size_t>(row)] : nullptr;
}

void RowModel::SetMatch(const Match& match)
{
    const int before = m_match.row;
    m_match = match;
    // Both the old and the new match row are repainted, so the old highlight goes away; Row skips
    // -1 and rows no longer shown.
    for (int row : {before, match.row})
        if (Row(row))
            emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

}  // namespace velmark
