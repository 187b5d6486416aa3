#include "folders/window/RowModel.h"

#include "folders/window/RowText.h"

namespace velmark {
namespace {

QString Shown(std::u16string_view path)
{
    const std::u16string text = DisplayPath(path);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

RowModel::RowModel(QObject* parent) : QAbstractListModel(parent) {}

RowModel::~RowModel() = default;

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    const ResultRow* row = Row(index.row());
    if (!row)
        return {};
    if (role == kRowRole)
        return QVariant::fromValue(reinterpret_cast<quintptr>(row));
    if (role == Qt::DisplayRole)
        return Shown(row->Left()) + QStringLiteral(" | ") + Shown(row->Right());
    return {};
}

void RowModel::Append(std::vector<std::unique_ptr<ResultRow>> rows)
{
    std::vector<const ResultRow*> shown;
    for (const auto& row : rows)
        if (static_cast<std::uint32_t>(row->category) & m_mask)
            shown.push_back(row.get());
    for (auto& row : rows)
        m_rows.push_back(std::move(row));
    if (shown.empty())
        return;
    const int first = static_cast<int>(m_shown.size());
    beginInsertRows({}, first, first + static_cast<int>(shown.size()) - 1);
    m_shown.insert(m_shown.end(), shown.begin(), shown.end());
    endInsertRows();
}

void RowModel::Clear()
{
    beginResetModel();
    m_shown.clear();
    m_rows.clear();
    m_match = {};
    endResetModel();
}

void RowModel::SetViewMask(std::uint32_t mask)
{
    beginResetModel();
    m_mask = mask;
    m_shown.clear();
    for (const auto& row : m_rows)
        if (static_cast<std::uint32_t>(row->category) & m_mask)
            m_shown.push_back(row.get());
    m_match = {};
    endResetModel();
}

const ResultRow* RowModel::Row(int row) const
{
    return row >= 0 && row < static_cast<int>(m_shown.size()) ? m_shown[static_cast<std::size_t>(row)] : nullptr;
}

void RowModel::SetMatch(const Match& match)
{
    const int before = m_match.row;
    m_match = match;
    for (int row : {before, match.row})
        if (Row(row))
            emit dataChanged(index(row), index(row));
}

}  // namespace velmark
