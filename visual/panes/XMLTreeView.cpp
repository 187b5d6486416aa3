/*
 * The pane's view widget owns its document and model and steers them through a load: BeginLoad
 * empties the pane, the loader fills Document(), and FinishLoad computes row heights and shows the
 * result. TreePanes keeps this pane's selection and scrolling in step with the other pane. Model
 * resets, expansion, collapse and vertical scrolling all go through ScheduleColumnWidth, which
 * merges them into one queued UpdateColumnWidth that sizes the single column to the widest item
 * near the rows shown. Clicks on an item's image toggle expansion, and a right click opens a menu
 * only on the current element's boxes. Once m_closing is set by the destructor, the selection and
 * width callbacks do nothing.
 */
#include "visual/panes/XMLTreeView.h"

#include "engine/model/TreeWalk.h"
#include "visual/panes/RowCounts.h"
#include "visual/panes/TreePanes.h"
#include "visual/panes/XMLItemDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <vector>

namespace velmark {

namespace {

// Rows looked at on each side of the first one shown when the widest item is sought.
constexpr int kMeasuredRows = 150;
// A click on the scroll bar's arrow moves this many average characters.
constexpr int kStepCharacters = 4;
// Room kept after the widest item.
constexpr int kRightMargin = 8;
// The widest item a pane scrolls to.
constexpr int kMaxColumnWidth = 1 << 20;

// Counts the ancestors through parent(): a top-level index gives 0 and its child gives 1. The
// result is multiplied by indentation() to get the item's left edge.
int Depth(QModelIndex index)
{
    int depth = 0;
    for (index = index.parent(); index.isValid(); index = index.parent())
        ++depth;
    return depth;
}

}  // namespace

// m_model receives m_document, which is declared before it and so is already constructed when the
// model is built.
XMLTreeView::XMLTreeView(TreePanes& panes, int side, QWidget* parent)
    : QTreeView(parent),
      m_panes(panes),
      m_context(panes.Context()),
      m_side(side),
      m_model(panes.Context(), side, m_document)
{
    setObjectName(side == 0 ? QStringLiteral("XMLLeft") : QStringLiteral("XMLRight"));
    setWindowTitle(QStringLiteral("XML"));
    setModel(&m_model);
    setItemDelegate(new XMLItemDelegate(*this, m_context));
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);  // selections scroll by ScrollIntoView
    setTextElideMode(Qt::ElideNone);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    // Each bar's user actions are passed to TreePanes with sliderPosition(), the position after
    // the action, so the other pane can follow. actionTriggered fires before value() is updated.
    for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QScrollBar* bar = o == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, o, bar](int action) { m_panes.MirrorScroll(*this, o, action, bar->sliderPosition()); });
    }
    // The column width depends on which rows are visible, so every change to them schedules one
    // merged remeasure.
    connect(this, &QTreeView::expanded, this, &XMLTreeView::ScheduleColumnWidth);
    connect(this, &QTreeView::collapsed, this, &XMLTreeView::ScheduleColumnWidth);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &XMLTreeView::ScheduleColumnWidth);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &XMLTreeView::ScheduleColumnWidth);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, this, &XMLTreeView::ScheduleColumnWidth);
    ApplyFont();
}

XMLTreeView::~XMLTreeView()
{
    // Nothing refers to this pane's elements any more, and the model goes before the view's own
    // teardown touches it.
    m_closing = true;
    m_panes.ForgetSelectionIn(*this, false);
    setModel(nullptr);
}

void XMLTreeView::BeginLoad()
{
    // Order matters here: TreePanes drops its references first, then the model is reset to zero
    // rows, so no index refers to a record. DetachPartners must run while the records still exist,
    // and only then does Clear free them.
    m_panes.ForgetSelectionIn(*this);
    m_loaded = false;
    m_hasTallItems = false;
    m_refitPending = false;
    m_model.SetShown(false);
    DetachPartners();
    m_document.Clear();
    SetDisplayCount(0);
    ShowPosition();
}

void XMLTreeView::FinishLoad()
{
    // One pre-order pass sets each element's row counts. In full display mode it also notes
    // whether any element needs more than kTallItemRows content rows. The model is shown only
    // after the row counts exist, so the first layout uses them.
    const bool full = m_context.DisplayFullMode();
    ForEachPreOrder(m_document.root, [&](XMLNode& n) {
        SetRowCounts(n);
        if (full && ContentRows(n) > kTallItemRows)
            m_hasTallItems = true;
    });
    SetDisplayCount(m_document.elementCount);
    m_loaded = true;
    m_model.SetShown(true);
    UpdateColumnWidth();
    RefreshPane(kFullRefresh);
}

// IfLoaded leaves an unloaded pane alone. Always also clears a document that a stopped load left
// partly filled.
void XMLTreeView::ClearPane(Clearing when)
{
    if (!m_loaded && when != Clearing::Always)
        return;
    m_loaded = false;
    m_refitPending = false;
    m_panes.ForgetSelectionIn(*this);
    m_model.SetShown(false);
    if (m_document.root) {
        emit m_panes.statusMessage(QStringLiteral("O#Deleting..."));
        DetachPartners();
    }
    m_document.Clear();
    SetDisplayCount(0);
    ShowPosition();
    viewport()->update();
}

// Each element's partner is unlinked only if it points back at that element. A partner already
// linked to another element keeps its link.
void XMLTreeView::DetachPartners()
{
    ForEachPreOrder(m_document.root, [](XMLNode& n) {
        XMLNode* partner = n.Partner();
        if (partner && partner->partner == &n)
            partner->partner = nullptr;
    });
}

// The selected node is read before any clearing, so kClearSelection still selects the same element
// again through SelectElement, with the normal selection handling. kFullRefresh (value 7) applies
// all three flags, and kReselectOnly (0) applies none. After this the document element is always
// expanded.
void XMLTreeView::RefreshPane(RefreshFlags flags)
{
    XMLNode* remembered = SelectedNode();
    if (flags & kSuspendPainting)
        setUpdatesEnabled(false);
    if (flags & kClearSelection)
        selectionModel()->clear();
    const QModelIndex top = m_model.index(0, 0);
    if (top.isValid()) {
        collapse(top);
        expand(top);
    }
    // When the selected item is the total item, or nothing is selected, the document element is
    // selected instead.
    XMLNode* target = remembered && !remembered->IsDocumentItem() ? remembered : m_document.root;
    if (m_loaded && target)
        SelectElement(target);
    if (flags & kSuspendPainting)
        setUpdatesEnabled(true);
    if (flags & kRepaint)
        viewport()->update();
    ShowPosition();
}

// Blocking the selection model's signals keeps the view's currentChanged from running, so there is
// no scrolling and no OnPaneSelection call. A node without an index changes nothing.
void XMLTreeView::RestoreSelection(const XMLNode* node)
{
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid())
        return;
    const QSignalBlocker quiet(selectionModel());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

// The text is empty when the pane is not loaded, nothing is selected, or the total item is
// selected.
void XMLTreeView::ShowPosition()
{
    const XMLNode* node = m_loaded ? SelectedNode() : nullptr;
    emit m_panes.positionChanged(m_side,
                                 node && !node->IsDocumentItem() ? TreePanes::PositionText(*node) : QString());
}

void XMLTreeView::SetRowCounts(XMLNode& node)
{
    // The counts depend on the full-display and new-line settings, so SetAllRowCounts recomputes
    // them when those settings change.
    const RowCounts rows = ComputeRowCounts(node, m_context.DisplayFullMode(), m_context.HandleNewLine());
    node.attrRows = rows.attrRows;
    node.textRows = rows.textRows;
    node.rowCount = rows.rowCount;
}

void XMLTreeView::SetAllRowCounts()
{
    if (!m_loaded)
        return;
    ForEachPreOrder(m_document.root, [this](XMLNode& n) { SetRowCounts(n); });
    // The view asks for item heights again only after being told the layout changed.
    m_model.NotifyLayoutChanged();
}

XMLNode* XMLTreeView::SelectedNode() const
{
    return XMLTreeModel::NodeOf(selectionModel()->currentIndex());
}

void XMLTreeView::SelectElement(const XMLNode* node)
{
    // A node without an index clears the selection. Otherwise its ancestors are expanded first so
    // the item can be shown, and setCurrentIndex is not blocked, so currentChanged runs.
    const QModelIndex index = m_model.IndexOf(node);
    if (!index.isValid()) {
        selectionModel()->clear();
        return;
    }
    ExpandAncestors(index);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void XMLTreeView::ExpandAncestors(const QModelIndex& index)
{
    // Ancestors are collected from the item upward and expanded from the top down. For an item at
    // depth 3 the chain is parent, grandparent, top, and the expansion order is top, grandparent,
    // parent. Items already expanded are left as they are.
    std::vector<QModelIndex> chain;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!isExpanded(*it))
            expand(*it);
}

void XMLTreeView::ExpandSubtree(XMLNode* node, bool expand)
{
    if (!node || !m_loaded)
        return;
    // With a layout pending, expanding and collapsing only record the state: one layout follows.
    scheduleDelayedItemsLayout();
    // Leaves are skipped. QTreeView::expand is qualified because the parameter `expand` hides the
    // member.
    ForEachPreOrder(node, [&](XMLNode& n) {
        if (n.childCount == 0)
            return;
        const QModelIndex index = m_model.IndexOf(&n);
        if (expand)
            QTreeView::expand(index);
        else
            collapse(index);
    });
}

void XMLTreeView::ExpandDifferences(XMLNode* top)
{
    if (!top || !m_loaded)
        return;
    scheduleDelayedItemsLayout();
    const ShowContext show = m_context.Show(m_side);
    const XMLNode* lastExpanded = nullptr;
    // Pre-order visits a parent's children one after another, with each child's subtree in
    // between. lastExpanded therefore skips repeated expansions only for differing siblings that
    // follow each other directly. Example: if P has differing leaves A and B, P is expanded once.
    // If A has a differing child C, lastExpanded becomes A, and B expands P again. The start
    // element's parent is expanded too when the start element differs.
    ForEachPreOrder(top, [&](XMLNode& n) {
        if (n.parent && n.parent != lastExpanded && DifferenceState(n, show) != 0) {
            expand(m_model.IndexOf(n.parent));
            lastExpanded = n.parent;
        }
    });
}

void XMLTreeView::RequestRefit()
{
    // Many requests made while painting merge into one queued refresh. That refresh runs from the
    // event loop, outside the paint call that asked for it.
    if (m_refitPending)
        return;
    m_refitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refitPending = false;
            m_model.NotifyLayoutChanged();
            RefreshPane(kRepaint);
        },
        Qt::QueuedConnection);
}

void XMLTreeView::ApplyFont()
{
    setFont(m_context.painter.TreeFont());
    UpdateColumnWidth();
    m_model.NotifyLayoutChanged();
}

void XMLTreeView::ScheduleColumnWidth()
{
    // m_widthPending merges every trigger until the queued call runs. Nothing is queued while
    // closing.
    if (m_widthPending || m_closing)
        return;
    m_widthPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_widthPending = false;
            UpdateColumnWidth();
        },
        Qt::QueuedConnection);
}

void XMLTreeView::UpdateColumnWidth()
{
    const int view = viewport()->width();
    int widest = 0;
    const auto* delegate = static_cast<const XMLItemDelegate*>(itemDelegate());
    // Each measured row needs depth × indentation + delegate extent + kRightMargin. Example: with
    // a viewport of 600 and an indentation of 20, an item at depth 3 with extent 700 needs 60 +
    // 700 + 8 = 768, so the column becomes 768. When the pane is not loaded, the width is the
    // viewport width.
    if (m_loaded && delegate && m_model.rowCount() > 0) {
        // The rows around the first one shown; the position kept stays reachable.
        QModelIndex first = indexAt(QPoint(0, 0));
        if (!first.isValid())
            first = m_model.index(0, 0);
        const auto measure = [&](const QModelIndex& index) {
            const XMLNode* node = XMLTreeModel::NodeOf(index);
            if (!node)
                return;
            const int left = Depth(index) * indentation();
            widest = std::max(widest, left + delegate->Extent(*node, left) + kRightMargin);
        };
        QModelIndex index = first;
        // Up to kMeasuredRows rows are measured from the top visible row downward, then up to as
        // many above it.
        for (int i = 0; i < kMeasuredRows && index.isValid(); ++i, index = indexBelow(index))
            measure(index);
        index = indexAbove(first);
        for (int i = 0; i < kMeasuredRows && index.isValid(); ++i, index = indexAbove(index))
            measure(index);
        widest = std::max(widest, horizontalScrollBar()->value() + view);
    }
    // The width is never less than the viewport and never more than kMaxColumnWidth.
    const int width = std::min(kMaxColumnWidth, std::max(widest, view));
    if (columnWidth(0) != width)
        setColumnWidth(0, width);
}

void XMLTreeView::updateGeometries()
{
    // The base call sets the bars' ranges and its own step, so the step is overridden afterward.
    // Example: an average character width of 7 gives a step of 28 pixels.
    QTreeView::updateGeometries();
    // The tree view would step by a fraction of the pane's width.
    horizontalScrollBar()->setSingleStep(kStepCharacters * m_context.painter.Metrics().averageCharWidth());
}

QRect XMLTreeView::ImageRect(const QModelIndex& index) const
{
    const QRect row = visualRect(index);
    if (!row.isValid())
        return {};
    // Only the first text row's image area counts, even for an item several rows tall.
    return QRect(row.left(), row.top(), XMLItemDelegate::kTextIndent, std::min(row.height(), m_context.painter.RowHeight()));
}

QRect XMLTreeView::TextRect(const XMLNode* node) const
{
    const QModelIndex index = m_model.IndexOf(node);
    const QRect row = index.isValid() ? visualRect(index) : QRect();
    const auto* delegate = static_cast<const XMLItemDelegate*>(itemDelegate());
    if (!row.isValid() || !node || !delegate)
        return {};
    // Adding the scroll value gives the delegate the item's unscrolled x. The box runs from the
    // image indent to the extent's end and is never narrower than 0.
    const int cellLeft = row.left() + horizontalScrollBar()->value();
    const int end = row.left() + delegate->Extent(*node, cellLeft);
    const int left = row.left() + XMLItemDelegate::kTextIndent;
    return QRect(left, row.top(), std::max(0, end - left), row.height());
}

void XMLTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The context menu belongs to the selected element's boxes; a right click elsewhere
        // changes nothing.
        XMLNode* current = m_context.currentPane == this ? m_context.currentNode : nullptr;
        if (current && TextRect(current).contains(at))
            emit m_panes.contextMenuRequested(this, current, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(at);
        if (index.isValid() && m_model.hasChildren(index) && ImageRect(index).contains(at)) {
            setExpanded(index, !isExpanded(index));
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void XMLTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click on an arrow toggles again instead of counting as a double click.
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    if (event->button() == Qt::LeftButton && index.isValid() && m_model.hasChildren(index) &&
        ImageRect(index).contains(at)) {
        setExpanded(index, !isExpanded(index));
        event->accept();
        return;
    }
    // Any other double click gets the view's usual handling.
    QTreeView::mouseDoubleClickEvent(event);
}

void XMLTreeView::ScrollIntoView(const QModelIndex& index)
{
    ExpandAncestors(index);
    const QRect item = visualRect(index);
    const QRect client = viewport()->rect();
    const XMLNode* node = XMLTreeModel::NodeOf(index);
    // An item counts as shown when its top-left corner lies inside the viewport and its bottom
    // fits, except for the total item, whose bottom may be cut off.
    const bool shown = item.isValid() && item.top() >= 0 && item.left() >= 0
        && ((node && node->IsDocumentItem()) || client.bottom() >= item.bottom());
    if (shown)
        return;
    // Painting is suspended so that the vertical scroll and the reset of the horizontal scroll
    // appear as one step.
    setUpdatesEnabled(false);
    scrollTo(index, QAbstractItemView::PositionAtTop);
    horizontalScrollBar()->setValue(0);
    setUpdatesEnabled(true);
    viewport()->update();
}

void XMLTreeView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    if (m_closing)
        return;
    XMLNode* node = XMLTreeModel::NodeOf(current);
    if (node)
        ScrollIntoView(current);
    // Runs even when the node is null, so TreePanes learns that the selection was cleared.
    m_panes.OnPaneSelection(*this, node);
}

void XMLTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    if (m_closing)
        return;
    // A click into the other pane's already selected (linked) item makes it the current one.
    XMLNode* node = SelectedNode();
    // Skipped while TreePanes is linking selections, or when the node is already the current one.
    if (node && !m_context.linkedSelectionInProgress && node != m_context.currentNode)
        m_panes.SelectNode(*this, node);
}

void XMLTreeView::keyPressEvent(QKeyEvent* event)
{
    // The test uses & on the modifiers, so Ctrl+Shift+C copies too. The event is accepted and
    // never reaches the view's own handling.
    if (event->key() == Qt::Key_C && (event->modifiers() & Qt::ControlModifier)) {
        m_panes.CopyElementToClipboard();
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void XMLTreeView::resizeEvent(QResizeEvent* event)
{
    QTreeView::resizeEvent(event);
    // The viewport width is the column's lower bound, so the width is recomputed right away rather
    // than scheduled.
    UpdateColumnWidth();
}

}  // namespace velmark
