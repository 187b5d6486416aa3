#pragma once
// Draws one cell of the result list: background (selected, folder row, alternating); in the name
// column the row's icon and its path below the compared folder, fitted by dropping leading path
// components, with the match of the last search highlighted on the row last found; in the other
// columns their text in the row's colour. Cells without a result row (folders of the tree that
// hold no file) are drawn as usual.

#include <QStyledItemDelegate>

#include <string_view>

namespace velmark {

class RowModel;
struct ResultRow;

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const RowModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void PaintName(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index, const ResultRow& row,
                   const QColor& colour) const;
    // The part of the row's path the name column shows (below the compared folder; in the tree
    // its last part only), with the start of the search's match in it (-1 when not shown).
    std::u16string_view ShownPath(const ResultRow& row, const QModelIndex& index, bool selected, int& position) const;

    const RowModel& m_model;
};

}  // namespace velmark
