/*
 * Implements a wrapping layout over a list of items the layout owns. One placing routine serves
 * both measuring (heightForWidth) and moving (setGeometry), so the height reported for a width
 * matches what placement later does.
 */
#include "folders/window/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace velmark {

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items. takeAt returns nullptr once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

int FlowLayout::count() const { return static_cast<int>(m_items.size()); }

// Out-of-range indexes give nullptr rather than touching the list, as QLayout's iteration expects.
QLayoutItem* FlowLayout::itemAt(int index) const { return index >= 0 && index < count() ? m_items.at(index) : nullptr; }

QLayoutItem* FlowLayout::takeAt(int index) { return index >= 0 && index < count() ? m_items.takeAt(index) : nullptr; }

// A height of 0 is enough, because Place only uses the width to decide where lines break.
int FlowLayout::heightForWidth(int width) const { return Place(QRect(0, 0, width, 0), Placing::Measure); }

QSize FlowLayout::minimumSize() const
{
    // The widest single control: anything narrower would cut it.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize().expandedTo(item->sizeHint()));
    return QSize(size.width(), size.height());
}

QSize FlowLayout::sizeHint() const
{
    int width = 0, height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width() + m_spacing;
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    Place(rect, Placing::Apply);
}

int FlowLayout::Place(const QRect& rect, Placing placing) const
{
    int x = rect.x(), y = rect.y(), lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // A line breaks only after at least one item, so an item wider than the rectangle still
        // gets a line of its own. With x 0, width 100, spacing 2 and items 60 wide, the second
        // item would end at 122, so it starts a new line.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        if (placing == Placing::Apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // The distance from the top of the rectangle to the bottom of the last line.
    return y + lineHeight - rect.y();
}

}  // namespace velmark
