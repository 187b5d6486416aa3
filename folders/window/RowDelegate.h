#pragma once
// Draws one cell of the result list: background (selected, folder row, alternating); in the name
// column the row's icon and its path below the compared folder, fitted by dropping leading path
// components, with the match of the last search highlighted on the row last found; in the other
// columns their text in the row's colour. Cells without a result row (folders of the tree that
// hold no file) are drawn as usual.

#include <QStyledItemDelegate>

namespace velmark {

class RowModel;

class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(const RowModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const RowModel& m_model;
};

}  // namespace velmark
