#pragma once
// Draws one row of the result list: background (selected, folder row, alternating), then each
// path in its half of the row behind its icon, fitted to the half by dropping leading path
// components, with the match of the last search highlighted on the row last found.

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
