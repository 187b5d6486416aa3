/*
 * Shows the two panes' documents side by side, one AlignedRows row per line, with a gutter between
 * the halves that marks rows that differ. Rows are rebuilt lazily: model and comparison changes
 * only mark them dirty, and Rows() or a zero-delay timer rebuilds them. An expansion in a pane
 * recomputes only the rows below its row. While compared, an expansion or collapse is repeated on
 * the partner element, and m_mirroring keeps those echoed signals from being handled again. The
 * vertical scroll value is a row index, not pixels, and each half is painted into its own pixmap.
 */
#include "visual/aligned/AlignedView.h"

#include "visual/panes/TreePanes.h"
#include "visual/panes/XMLItemDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace velmark {

namespace {

// Rows of context kept above a row scrolled to.
constexpr int kContextRows = 3;
// Room kept after the widest item.
constexpr int kRightMargin = 8;

}  // namespace

AlignedView::AlignedView(TreePanes& panes, QWidget* parent) : QAbstractScrollArea(parent), m_panes(panes)
{
    setObjectName(QStringLiteral("AlignedView"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);
    Connect(panes.Left());
    Connect(panes.Right());
    // A pane's selection scrolls the view only while it is active and the node and pane are given;
    // the view repaints in every case, since the focus mark follows the current node.
    const auto follow = [this](XMLTreeView* pane, XMLNode* node) {
        if (m_active && node && pane)
            ShowNode(node, pane->Side());
        viewport()->update();
    };
    connect(&panes, &TreePanes::nodeSelected, this,
            [follow](XMLTreeView* pane, XMLNode* node, XMLTreeView*) { follow(pane, node); });
    connect(&panes, &TreePanes::linkedNodeSelected, this, follow);
    connect(&panes, &TreePanes::comparedChanged, this, &AlignedView::ScheduleRebuild);
}

void AlignedView::Connect(XMLTreeView& pane)
{
    XMLTreeModel& model = pane.Model();
    // Any structural model change invalidates all rows; expansions are handled apart so that only
    // one subtree is recomputed.
    connect(&model, &QAbstractItemModel::modelReset, this, &AlignedView::ScheduleRebuild);
    connect(&model, &QAbstractItemModel::layoutChanged, this, &AlignedView::ScheduleRebuild);
    connect(&model, &QAbstractItemModel::rowsInserted, this, &AlignedView::ScheduleRebuild);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &AlignedView::ScheduleRebuild);
    connect(&pane, &QTreeView::expanded, this, [this, &pane](const QModelIndex& i) { OnExpansion(pane, i, true); });
    connect(&pane, &QTreeView::collapsed, this, [this, &pane](const QModelIndex& i) { OnExpansion(pane, i, false); });
}

// While inactive, changes only set m_dirty, so activation always rebuilds before scrolling to the
// current node.
void AlignedView::SetActive(bool active)
{
    m_active = active;
    if (active) {
        Rebuild();
        if (XMLTreeView* pane = m_panes.CurrentPane())
            ShowNode(m_panes.CurrentNode(), pane->Side());
    }
}

const AlignedRows& AlignedView::Rows()
{
    if (m_dirty)
        Rebuild();
    return m_rows;
}

void AlignedView::ScheduleRebuild()
{
    // Once dirty, later signals queue no further timer, so one rebuild covers them all. An
    // inactive view queues none; SetActive or Rows() rebuilds later.
    if (m_dirty)
        return;
    m_dirty = true;
    if (m_active)
        QTimer::singleShot(0, this, [this] {
            // Rows() may already have rebuilt, or the view may have been deactivated, before the
            // timer fires.
            if (m_dirty && m_active)
                Rebuild();
        });
}

void AlignedView::Rebuild()
{
    // Cleared before building, so that a change signalled during the rebuild schedules a fresh one
    // rather than being swallowed.
    m_dirty = false;
    const auto expanded = [this](const XMLNode& node, int side) {
        XMLTreeView& pane = m_panes.Pane(side);
        return pane.isExpanded(pane.IndexOf(&node));
    };
    XMLNode* roots[2] = {};
    XMLNode* totals[2] = {};
    for (int side = 0; side < 2; ++side) {
        XMLTreeView& pane = m_panes.Pane(side);
        if (!pane.IsLoaded())
            continue;
        roots[side] = pane.Document().root;
        // A second top-level model row is taken as the side's total item, which Build places on
        // the final row.
        if (pane.Model().rowCount() > 1)
            totals[side] = XMLTreeModel::NodeOf(pane.Model().index(1, 0));
    }
    m_rows.Build(roots[0], roots[1], totals[0], totals[1], expanded);
    if (m_active && m_panes.Compared()) {
        // A pair stands open on both sides.
        m_mirroring = true;
        // A row is open when either side is expanded. Expanding both elements of every open pair
        // makes the panes agree, and m_mirroring makes OnExpansion ignore these expansions.
        for (const AlignedRow& row : m_rows.Rows()) {
            if (!row.open || !row.node[0] || !row.node[1])
                continue;
            for (int side = 0; side < 2; ++side) {
                XMLTreeView& pane = m_panes.Pane(side);
                if (row.node[side]->firstChild)
                    pane.expand(pane.IndexOf(row.node[side]));
            }
        }
        m_mirroring = false;
    }
    UpdateScrollBar();
    viewport()->update();
}

void AlignedView::OnExpansion(XMLTreeView& pane, const QModelIndex& index, bool expanded)
{
    // The change is only recorded; the rebuild on activation reads the panes' state.
    if (!m_active) {
        m_dirty = true;
        return;
    }
    // Skipped when this view caused the change itself, or when a pending rebuild will read it
    // anyway.
    if (m_mirroring || m_dirty)
        return;
    XMLNode* node = XMLTreeModel::NodeOf(index);
    if (!node)
        return;
    XMLNode* partner = m_panes.Compared() ? node->Partner() : nullptr;
    // The partner's own signal returns early under m_mirroring, and the Refresh below still covers
    // it, because a row's open state looks at both sides.
    if (partner) {
        XMLTreeView& other = m_panes.Other(pane);
        m_mirroring = true;
        const QModelIndex at = other.IndexOf(partner);
        if (expanded)
            other.expand(at);
        else
            other.collapse(at);
        m_mirroring = false;
    }
    const long row = m_rows.RowOf(node, pane.Side());
    if (row < 0)
        return;
    const auto isExpanded = [this](const XMLNode& n, int side) {
        XMLTreeView& p = m_panes.Pane(side);
        return p.isExpanded(p.IndexOf(&n));
    };
    m_rows.Refresh(size_t(row), isExpanded);
    UpdateScrollBar();
    viewport()->update();
}

int AlignedView::RowHeight(size_t row) const
{
    // As the panes' delegates size their items: the total item a little taller, an element as
    // many rows as its multi-line form needs.
    const int h = m_panes.Left().Panes().Context().painter.RowHeight();
    // Example: with a base height of 20, a left element needing 3 lines and a gap on the right,
    // the row is 60 pixels high; a document item alone gives 24.
    int most = h;
    for (const XMLNode* node : m_rows[row].node) {
        if (!node)
            continue;
        most = std::max(most, node->IsDocumentItem() ? h + 4 : std::max(1, int(node->rowCount)) * h);
    }
    return most;
}

int AlignedView::VisibleRowsFrom(size_t first) const
{
    const int height = viewport()->height();
    int y = 0;
    int count = 0;
    // A partly visible last row counts too, and the result is at least 1 even for an empty list.
    // Example: a 100-pixel viewport over 40-pixel rows counts the rows at 0, 40 and 80, which
    // makes 3.
    for (size_t row = first; row < m_rows.Size() && y < height; ++row, ++count)
        y += RowHeight(row);
    return std::max(1, count);
}

void AlignedView::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const size_t total = m_rows.Size();
    // The last page: as many rows from the end as fill the viewport.
    int y = 0;
    size_t last = total;
    // The maximum is the first row of the last full page. Example: ten 20-pixel rows in a 50-pixel
    // viewport fit rows 9 and 8 (40 pixels), and row 7 would overflow, so the range is 0 to 8.
    while (last > 0 && y + RowHeight(last - 1) <= viewport()->height()) {
        y += RowHeight(last - 1);
        --last;
    }
    bar->setRange(0, int(std::min<size_t>(last, size_t(INT32_MAX))));
    // A page step is one row less than the visible count, partly visible row included.
    bar->setPageStep(std::max(1, VisibleRowsFrom(FirstRow()) - 1));
    bar->setSingleStep(1);
}

size_t AlignedView::FirstRow() const
{
    return size_t(std::max(0, verticalScrollBar()->value()));
}

void AlignedView::ShowRow(size_t row)
{
    const size_t first = FirstRow();
    const int visible = VisibleRowsFrom(first);
    // The view does not scroll when the row already has kContextRows rows of context above and
    // below it, or when it is visible but too near the start or end to have them.
    if (row >= first + kContextRows && row + kContextRows < first + size_t(visible))
        return;
    if (row >= first && row < first + size_t(visible) && (row < kContextRows || row + 1 >= m_rows.Size()))
        return;
    // The row is placed with up to kContextRows rows above it, never more than a third of the
    // visible rows. Example: 12 visible rows and row 50 give a context of 3 and first row 47; 6
    // visible rows give a context of 2.
    const int context = std::min(kContextRows, std::max(0, visible / 3));
    verticalScrollBar()->setValue(int(row > size_t(context) ? row - size_t(context) : 0));
    viewport()->update();
}

void AlignedView::ShowNode(const XMLNode* node, int side)
{
    if (!node)
        return;
    Rows();
    long row = m_rows.RowOf(node, side);
    if (row < 0) {
        // An ancestor is closed here: the pane opens the path, the rows follow it.
        XMLTreeView& pane = m_panes.Pane(side);
        // In an active view, ancestors are expanded from the nearest upward. The hidden ones have
        // no row, so their OnExpansion returns early. Then the outermost closed ancestor with a
        // row is expanded, and its Refresh builds the whole path at once.
        for (const XMLNode* up = node->parent; up; up = up->parent)
            pane.expand(pane.IndexOf(up));
        row = m_rows.RowOf(node, side);
    }
    if (row >= 0)
        ShowRow(size_t(row));
}

void AlignedView::Toggle(size_t row, int side)
{
    Rows();
    if (row >= m_rows.Size() || side < 0)
        return;
    const AlignedRow& r = m_rows[row];
    // On a gap, the other side's element is used, since the row stands for both; r.open then
    // decides whether to collapse or expand in that element's pane.
    XMLNode* node = r.node[side] ? r.node[side] : r.node[1 - side];
    if (!node || !node->firstChild) {
        // The other side may have the children.
        return;
    }
    const int s = r.node[side] ? side : 1 - side;
    XMLTreeView& pane = m_panes.Pane(s);
    const QModelIndex index = pane.IndexOf(node);
    if (r.open)
        pane.collapse(index);
    else
        pane.expand(index);
}

QRect AlignedView::SideRect(int side) const
{
    const int width = viewport()->width();
    // The left half gets the rounded-down half of the width without the gutter, and the right half
    // gets the rest; with a 10-pixel gutter, 101 pixels give 45 and 46.
    const int half = std::max(0, (width - kGutter) / 2);
    return side == 0 ? QRect(0, 0, half, viewport()->height())
                     : QRect(half + kGutter, 0, std::max(0, width - half - kGutter), viewport()->height());
}

bool AlignedView::RowAt(const QPoint& pos, size_t& row, int& side)
{
    Rows();
    side = SideRect(0).right() >= pos.x() ? 0 : SideRect(1).left() <= pos.x() ? 1 : -1;
    int y = 0;
    for (row = FirstRow(); row < m_rows.Size(); ++row) {
        const int h = RowHeight(row);
        if (pos.y() >= y && pos.y() < y + h)
            return true;
        y += h;
        // Heights are added from the first shown row, and the search stops below the viewport; the
        // result is false when the point lies past the last row.
        if (y > viewport()->height())
            break;
    }
    return false;
}

void AlignedView::PaintSide(QPainter& p, size_t row, int side, int top, int height)
{
    // `p` paints on this side's own picture: a delegate sets its own clip, which must not reach
    // the other side.
    const int width = SideRect(side).width();
    const AlignedRow& r = m_rows[row];
    XMLTreeView& pane = m_panes.Pane(side);
    const TreePainter& tp = m_panes.Context().painter;
    // The cell starts at x 0 whichever side is drawn.
    const QRect cell(0, top, width, height);
    p.fillRect(cell, tp.Window());
    XMLNode* node = r.node[side];
    if (!node) {
        // A gap: the element opposite has no partner here.
        p.fillRect(cell.adjusted(0, 1, 0, -1), QBrush(tp.ScrollBar(), Qt::BDiagPattern));
        return;
    }
    const int shift = horizontalScrollBar()->value();
    p.save();
    p.translate(-shift, 0);
    QStyleOptionViewItem option;
    option.initFrom(&pane);
    option.font = tp.TreeFont();
    const int indent = r.depth * pane.indentation();
    const auto* delegate = static_cast<const XMLItemDelegate*>(pane.itemDelegate());
    const int reach = delegate->Extent(*node, indent);
    m_widest = std::max(m_widest, indent + reach);
    // In content coordinates, the item rect reaches at least the visible right edge of the half
    // (width plus shift), even for a short item. m_widest, reset by paintEvent, sets the
    // horizontal range.
    option.rect = QRect(indent, top, std::max(width + shift, indent + reach) - indent, height);
    option.state = QStyle::State_Enabled;
    if (hasFocus() && node == m_panes.CurrentNode())
        option.state |= QStyle::State_HasFocus;
    delegate->paint(&p, option, pane.IndexOf(node));
    p.restore();
}

void AlignedView::paintEvent(QPaintEvent*)
{
    Rows();
    QPainter p(viewport());
    const TreePainter& tp = m_panes.Context().painter;
    p.fillRect(viewport()->rect(), tp.Window());
    const QRect left = SideRect(0);
    const QRect gutter(left.right() + 1, 0, kGutter, viewport()->height());
    p.fillRect(gutter, tp.ScrollBar());
    const qreal ratio = devicePixelRatioF();
    m_widest = 0;
    for (int side = 0; side < 2; ++side) {
        const QRect area = SideRect(side);
        if (area.isEmpty())
            continue;
        QPixmap picture(area.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(tp.Window());
        QPainter sp(&picture);
        int y = 0;
        for (size_t row = FirstRow(); row < m_rows.Size() && y < area.height(); ++row) {
            const int h = RowHeight(row);
            PaintSide(sp, row, side, y, h);
            y += h;
        }
        sp.end();
        p.drawPixmap(area.topLeft(), picture);
    }
    // The gutter marks a row that differs: a changed pair or an element without partner.
    int y = 0;
    for (size_t row = FirstRow(); row < m_rows.Size() && y < viewport()->height(); ++row) {
        const int h = RowHeight(row);
        const AlignedRow& r = m_rows[row];
        const XMLNode* shown = r.node[0] ? r.node[0] : r.node[1];
        if (m_panes.Compared() && shown && !shown->IsDocumentItem()) {
            // The state comes from whichever side has an element. State 1 draws the changed colour
            // and any other nonzero state the deleted colour, in a marker no taller than one base
            // row.
            const int state = DifferenceState(*shown, m_panes.Context().Show(r.node[0] ? 0 : 1));
            if (state != 0)
                p.fillRect(QRect(gutter.left() + 3, y + 2, kGutter - 6, std::min(h, tp.RowHeight()) - 4),
                           tp.NameBackground(state == 1 ? kNameSelectedChanged : kNameSelectedDeleted));
        }
        y += h;
    }
    // The horizontal range follows the widest item shown, as in the panes.
    QScrollBar* bar = horizontalScrollBar();
    const int range = std::max(0, m_widest + kRightMargin - left.width());
    // The range grows at once but shrinks only when the current position fits the smaller range,
    // so a scrolled view is not clamped back while wide items leave the screen.
    if (range > bar->maximum() || (range < bar->maximum() && bar->value() <= range))
        bar->setRange(0, range);
    bar->setPageStep(std::max(1, left.width()));
    bar->setSingleStep(std::max(1, tp.Metrics().averageCharWidth() * 4));
}

void AlignedView::scrollContentsBy(int, int)
{
    // The scroll position counts rows, not pixels.
    viewport()->update();
}

void AlignedView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void AlignedView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    UpdateScrollBar();
}

void AlignedView::Select(size_t row, int side)
{
    if (row >= m_rows.Size() || side < 0)
        return;
    XMLNode* node = m_rows[row].node[side];
    if (!node || node->IsDocumentItem())
        return;
    XMLTreeView& pane = m_panes.Pane(side);
    // An element already selected in its pane goes through TreePanes::SelectNode, and any other
    // through the pane's SelectElement; gaps and document items are not selected.
    if (pane.SelectedNode() == node)
        m_panes.SelectNode(pane, node);
    else
        pane.SelectElement(node);
    ShowRow(row);
    viewport()->update();
}

void AlignedView::mousePressEvent(QMouseEvent* event)
{
    size_t row = 0;
    int side = -1;
    if (!RowAt(event->position().toPoint(), row, side) || side < 0)
        return;
    const AlignedRow& r = m_rows[row];
    // x is measured from the item's start in content coordinates: the click plus the horizontal
    // scroll, minus the half's left edge and the row's indentation. A left click within the first
    // kTextIndent pixels toggles instead of selecting.
    const int x = event->position().toPoint().x() + horizontalScrollBar()->value() - SideRect(side).left()
        - r.depth * m_panes.Pane(side).indentation();
    if (event->button() == Qt::LeftButton && x >= 0 && x < XMLItemDelegate::kTextIndent && r.node[side]) {
        Toggle(row, side);
        return;
    }
    Select(row, side);
    if (event->button() == Qt::RightButton && r.node[side] && r.node[side] == m_panes.CurrentNode())
        emit m_panes.contextMenuRequested(&m_panes.Pane(side), r.node[side], event->globalPosition().toPoint());
}

void AlignedView::mouseDoubleClickEvent(QMouseEvent* event)
{
    size_t row = 0;
    int side = -1;
    if (RowAt(event->position().toPoint(), row, side) && side >= 0 && m_rows[row].node[side])
        Toggle(row, side);
}

int AlignedView::CurrentSide() const
{
    return m_panes.CurrentPane() ? m_panes.CurrentPane()->Side() : 0;
}

long AlignedView::CurrentRow() const
{
    return m_rows.RowOf(m_panes.CurrentNode(), CurrentSide());
}

void AlignedView::keyPressEvent(QKeyEvent* event)
{
    Rows();
    const int side = CurrentSide();
    // -1 when there is no current node or it has no row on its side.
    const long current = CurrentRow();
    // The scroll keys move the view alone.
    static const std::pair<int, QAbstractSlider::SliderAction> kScrollKeys[] = {
        {Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd}, {Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_Home, QAbstractSlider::SliderToMinimum},       {Qt::Key_End, QAbstractSlider::SliderToMaximum}};
    for (const auto& [key, action] : kScrollKeys) {
        if (event->key() == key) {
            verticalScrollBar()->triggerAction(action);
            event->accept();
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Down:
        SelectNextRow(current, 1, side);
        break;
    case Qt::Key_Up:
        // With no current row, Up starts past the end and so reaches the last selectable row; Down
        // starts from -1 and reaches the first.
        SelectNextRow(current < 0 ? long(m_rows.Size()) : current, -1, side);
        break;
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (current >= 0 && !m_rows[size_t(current)].open)
            Toggle(size_t(current), side);
        break;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        CollapseOrSelectParent(current, side);
        break;
    case Qt::Key_C:
        if (event->modifiers() & Qt::ControlModifier) {
            m_panes.CopyElementToClipboard();
            break;
        }
        [[fallthrough]];
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void AlignedView::SelectNextRow(long from, int by, int side)
{
    // Rows with a gap or a document item on this side are passed over; at either end nothing
    // changes.
    for (long row = from + by; row >= 0 && row < long(m_rows.Size()); row += by) {
        XMLNode* node = m_rows[size_t(row)].node[side];
        if (node && !node->IsDocumentItem()) {
            Select(size_t(row), side);
            return;
        }
    }
}

void AlignedView::CollapseOrSelectParent(long current, int side)
{
    if (current >= 0 && m_rows[size_t(current)].open) {
        Toggle(size_t(current), side);
        return;
    }
    if (current <= 0)
        return;
    const int depth = m_rows[size_t(current)].depth;
    // The parent is the nearest earlier row of smaller depth that has an element on this side; row
    // 0 has none, hence the early return.
    for (long row = current - 1; row >= 0; --row) {
        if (m_rows[size_t(row)].depth < depth && m_rows[size_t(row)].node[side]) {
            Select(size_t(row), side);
            return;
        }
    }
}

}  // namespace velmark
