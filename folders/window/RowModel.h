#pragma once
// The rows of the last run and the ones the list shows: every row the run produced, and those
// whose category is in the view mask and whose path holds the name search, in walk order or
// sorted by a column. Also the match of the last search, which the list draws on the row last
// found.
//
// Columns: the path below the compared folders, size and modification time of the first and of
// the second file (from the walk's own examination), and the result in words.

#include <QAbstractItemModel>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "folders/scan/ResultRow.h"

namespace velmark {

inline constexpr std::uint32_t kAllCategories = 31;

enum RowColumn : int {
    kNameColumn,
    kFirstSizeColumn,
    kFirstTimeColumn,
    kSecondSizeColumn,
    kSecondTimeColumn,
    kResultColumn,
    kColumnCount
};

// The caption of a column.
QString ColumnTitle(int column);
// The result of a row in words ("Identical", "Only in first", ...).
QString ResultText(const ResultRow& row);
// A size as the list shows it (bytes); a time as "yyyy-MM-dd hh:mm:ss" in local time.
QString SizeText(std::int64_t bytes);
QString TimeText(std::int64_t nanoseconds);

class RowModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // The ResultRow of a shown row (a const pointer as quintptr).
    static constexpr int kRowRole = Qt::UserRole + 1;

    explicit RowModel(QObject* parent = nullptr);
    ~RowModel() override;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: the column's text; tool tip of the name: both full paths; kRowRole: the row.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts the shown rows (stable: equal keys keep walk order); column -1 gives walk order back.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Appends rows of the run; those in the view mask are shown at once, at the end (a sorted
    // list is sorted again when the run ends: SortAgain).
    void Append(std::vector<std::unique_ptr<ResultRow>> rows);
    // Frees every row (a new run).
    void Clear();
    void SortAgain() { sort(m_sortColumn, m_sortOrder); }
    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }

    std::uint32_t ViewMask() const { return m_mask; }
    // Shows again every row whose category is in `mask`, in the current order.
    void SetViewMask(std::uint32_t mask);
    // Shows only rows whose path below the compared folders holds `text` (ignoring ASCII case;
    // empty: all).
    void SetNameSearch(const std::u16string& text);

    // The shown row at `row`; null when there is none.
    const ResultRow* Row(int row) const;
    // All rows of the run in walk order, shown or not.
    std::size_t TotalRows() const { return m_rows.size(); }
    const std::vector<std::unique_ptr<ResultRow>>& AllRows() const { return m_rows; }

    // The match of the last search: a shown row and the positions in its two paths (-1: none).
    struct Match {
        int row = -1;
        int leftPosition = -1;
        int rightPosition = -1;
        int length = 0;
    };
    void SetMatch(const Match& match);
    const Match& LastMatch() const { return m_match; }

    // Whether a row passes the view mask and the name search.
    bool Shows(const ResultRow& row) const;

private:
    void Refill();

    std::vector<std::unique_ptr<ResultRow>> m_rows;
    std::vector<const ResultRow*> m_order;  // every row, in the current order
    std::vector<const ResultRow*> m_shown;
    std::uint32_t m_mask = kAllCategories;
    std::u16string m_search;  // lower case
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    Match m_match;
};

}  // namespace velmark
