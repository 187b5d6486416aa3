/*
 * Draws slanted lines across the splitter handle between the two panes, each joining a visible
 * left row to the visible row of its partner when the two are not level. The object filters the
 * handle's paint events and paints the handle itself whenever Lines() yields something; otherwise
 * the handle paints as usual. Scrolling, expanding or collapsing, model resets and layout changes
 * in either pane, a change of the compared state and moving the splitter all request a repaint.
 * Each repaint recomputes the lines from the current view.
 */
#include "visual/overview/PaneConnectors.h"

#include "visual/panes/TreePanes.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>

#include <cstdlib>
#include <vector>

namespace velmark {

PaneConnectors::PaneConnectors(TreePanes& panes, QSplitter& splitter)
    : QObject(&splitter), m_panes(panes), m_splitter(splitter)
{
    // Handle 1 is the one between widget 0 and widget 1, that is, between the two panes.
    if (QSplitterHandle* handle = splitter.handle(1))
        handle->installEventFilter(this);
    for (int side = 0; side < 2; ++side) {
        XMLTreeView& pane = panes.Pane(side);
        connect(pane.verticalScrollBar(), &QAbstractSlider::valueChanged, this, &PaneConnectors::Repaint);
        connect(&pane, &QTreeView::expanded, this, &PaneConnectors::Repaint);
        connect(&pane, &QTreeView::collapsed, this, &PaneConnectors::Repaint);
        connect(&pane.Model(), &QAbstractItemModel::modelReset, this, &PaneConnectors::Repaint);
        connect(&pane.Model(), &QAbstractItemModel::layoutChanged, this, &PaneConnectors::Repaint);
    }
    connect(&panes, &TreePanes::comparedChanged, this, &PaneConnectors::Repaint);
    connect(&splitter, &QSplitter::splitterMoved, this, &PaneConnectors::Repaint);
}

void PaneConnectors::Repaint()
{
    if (QSplitterHandle* handle = m_splitter.handle(1))
        handle->update();
}

std::vector<PaneConnectors::Line> PaneConnectors::Lines() const
{
    std::vector<Line> lines;
    QSplitterHandle* handle = m_splitter.handle(1);
    XMLTreeView& left = m_panes.Left();
    XMLTreeView& right = m_panes.Right();
    if (!handle || !m_panes.Compared() || m_splitter.orientation() != Qt::Horizontal || !left.isVisible()
        || !right.isVisible())
        return lines;
    const ShowContext show = m_panes.Context().Show(0);
    const int bottom = left.viewport()->height();
    // Walks the left rows from the topmost visible one downward and stops at the first row
    // starting below the viewport.
    for (QModelIndex index = left.indexAt(QPoint(0, 0)); index.isValid(); index = left.indexBelow(index)) {
        const QRect own = left.visualRect(index);
        if (own.top() > bottom)
            break;
        const XMLNode* node = XMLTreeModel::NodeOf(index);
        const XMLNode* partner = node ? node->Partner() : nullptr;
        if (!partner)
            continue;
        const QRect other = right.visualRect(right.IndexOf(partner));
        // A partner collapsed away gives an invalid rectangle; one scrolled out of the right
        // viewport lies outside 0 to its height. Either way it gets no line.
        if (!other.isValid() || other.bottom() < 0 || other.top() > right.viewport()->height())
            continue;
        // The row height, not the item's own rectangle, fixes the midpoint on both sides, so level
        // partners map to equal heights.
        const int h = m_panes.Context().painter.RowHeight();
        // The handle is a sibling of the panes' parents, not an ancestor: through the screen.
        const int yl = handle->mapFromGlobal(left.viewport()->mapToGlobal(QPoint(0, own.top() + h / 2))).y();
        const int yr = handle->mapFromGlobal(right.viewport()->mapToGlobal(QPoint(0, other.top() + h / 2))).y();
        // Rows within one pixel of each other count as level and get no line. Unmatched rows were
        // skipped earlier, so a nonzero DifferenceState here means the pair differs.
        if (std::abs(yl - yr) > 1)
            lines.push_back({yl, yr, DifferenceState(*node, show) != 0});
    }
    return lines;
}

bool PaneConnectors::eventFilter(QObject* watched, QEvent* event)
{
    auto* handle = qobject_cast<QSplitterHandle*>(watched);
    if (!handle || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    const std::vector<Line> lines = Lines();
    if (lines.empty())
        return QObject::eventFilter(watched, event);
    // Returning true below keeps the handle's own painting from running, so the background is
    // filled here first.
    QPainter p(handle);
    const TreePainter& tp = m_panes.Context().painter;
    p.fillRect(handle->rect(), handle->palette().window());
    // Antialiasing smooths the slanted lines.
    p.setRenderHint(QPainter::Antialiasing, true);
    const int w = handle->width();
    for (const Line& line : lines) {
        p.setPen(QPen(line.changed ? tp.NameBackground(kNameSelectedChanged) : tp.ScrollBar(), 1));
        p.drawLine(QPointF(0, line.left), QPointF(w, line.right));
    }
    return true;
}

}  // namespace velmark
