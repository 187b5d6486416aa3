#pragma once
// The rows of the last run and the ones the list shows: every row the run produced, in order,
// and those whose category is in the view mask. Also the match of the last search, which the
// list draws on the row last found.

#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <vector>

#include "folders/scan/ResultRow.h"

namespace velmark {

inline constexpr std::uint32_t kAllCategories = 31;

class RowModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The ResultRow of a shown row (a const pointer as quintptr).
    static constexpr int kRowRole = Qt::UserRole + 1;

    explicit RowModel(QObject* parent = nullptr);
    ~RowModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: both paths as shown (escaped), "left | right"; kRowRole: the row.
    QVariant data(const QModelIndex& index, int role) const override;

    // Appends rows of the run; those in the view mask are shown at once, at the end.
    void Append(std::vector<std::unique_ptr<ResultRow>> rows);
    // Frees every row (a new run).
    void Clear();

    std::uint32_t ViewMask() const { return m_mask; }
    // Shows again every row whose category is in `mask`, in row order.
    void SetViewMask(std::uint32_t mask);

    // The shown row at `row`; null when there is none.
    const ResultRow* Row(int row) const;
    // All rows of the run, shown or not.
    std::size_t TotalRows() const { return m_rows.size(); }

    // The match of the last search: a shown row and the positions in its two paths (-1: none).
    struct Match {
        int row = -1;
        int leftPosition = -1;
        int rightPosition = -1;
        int length = 0;
    };
    void SetMatch(const Match& match);
    const Match& LastMatch() const { return m_match; }

private:
    std::vector<std::unique_ptr<ResultRow>> m_rows;
    std::vector<const ResultRow*> m_shown;
    std::uint32_t m_mask = kAllCategories;
    Match m_match;
};

}  // namespace velmark
