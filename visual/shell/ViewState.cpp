/*
 * Captures what a tree pane shows and lays it back onto a document read anew, naming each element
 * by its name id and its count among earlier siblings of that name rather than by row or pointer.
 * CaptureView stores the expanded elements as a nested tree of such pairs and the selected and top
 * elements as root-first paths. RestoreView expands that tree, reselects by path and then calls
 * RestoreScroll.
 */
#include "visual/shell/ViewState.h"

#include "engine/model/XMLNode.h"
#include "visual/panes/XMLTreeModel.h"
#include "visual/panes/XMLTreeView.h"

#include <QScrollBar>

#include <algorithm>
#include <unordered_map>

namespace velmark {

namespace {

// Counts the earlier siblings with the same name id: for children a, b, a, a the last one gets 2.
// A node without a parent starts the walk at itself and so gets 0.
uint32_t PositionAmongNamesakes(const XMLNode& node)
{
    uint32_t position = 0;
    for (const XMLNode* c = node.parent ? node.parent->firstChild : &node; c && c != &node; c = c->nextSibling) {
        if (c->NameId() == node.NameId())
            ++position;
    }
    return position;
}

// The children of an expanded item that are expanded too, as a tree.
void CaptureBelow(const XMLTreeView& pane, const QModelIndex& parent, std::vector<PaneViewState::Expanded>& out)
{
    const QAbstractItemModel* model = pane.model();
    std::unordered_map<int32_t, uint32_t> seen;
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const XMLNode* node = XMLTreeModel::NodeOf(index);
        if (!node)
            continue;
        // Every row with a node advances its name's counter, expanded or not, so positions agree
        // with PositionAmongNamesakes and ExpandBelow; rows without a node are left out of the
        // numbering.
        const uint32_t position = seen[node->NameId()]++;
        if (!pane.isExpanded(index))
            continue;
        PaneViewState::Expanded e{node->NameId(), position, {}};
        CaptureBelow(pane, index, e.children);
        out.push_back(std::move(e));
    }
}

void ExpandBelow(XMLTreeView& pane, const QModelIndex& parent, const std::vector<PaneViewState::Expanded>& wanted)
{
    if (wanted.empty())
        return;
    const QAbstractItemModel* model = pane.model();
    std::unordered_map<int32_t, uint32_t> seen;
    // Counts the wanted entries not yet matched, so the row walk stops once all are found.
    size_t left = wanted.size();
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows && left > 0; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const XMLNode* node = XMLTreeModel::NodeOf(index);
        if (!node)
            continue;
        const uint32_t position = seen[node->NameId()]++;
        for (const PaneViewState::Expanded& e : wanted) {
            if (e.name != node->NameId() || e.position != position)
                continue;
            pane.expand(index);
            ExpandBelow(pane, index, e.children);
            --left;
            break;
        }
    }
}

}  // namespace

ViewPath ViewPathOf(const XMLNode& node)
{
    ViewPath path;
    for (const XMLNode* n = &node; n; n = n->parent)
        path.emplace_back(n->NameId(), PositionAmongNamesakes(*n));
    // Built from the node upwards, so it is reversed to put the root first, as FindViewPath reads
    // it.
    std::reverse(path.begin(), path.end());
    return path;
}

XMLNode* FindViewPath(XMLNode* root, const ViewPath& path)
{
    // An empty path, or one whose first step names another root, finds nothing; a one-step path
    // finds the root itself.
    if (!root || path.empty() || path.front().first != root->NameId())
        return nullptr;
    XMLNode* n = root;
    for (size_t i = 1; i < path.size() && n; ++i) {
        uint32_t position = path[i].second;
        XMLNode* c = n->firstChild;
        for (; c; c = c->nextSibling) {
            // The post-decrement stops at the namesake with index `position`: with 1, the first
            // match tests 1 and leaves 0, and the second tests 0 and stops. Running out of
            // children leaves c null, which ends the outer loop and returns null.
            if (c->NameId() == path[i].first && position-- == 0)
                break;
        }
        n = c;
    }
    return n;
}

PaneViewState CaptureView(const XMLTreeView& pane, const QString& file)
{
    PaneViewState state;
    const XMLNode* root = pane.IsLoaded() ? pane.Document().root : nullptr;
    if (!root)
        return state;
    state.held = true;
    state.file = file;
    const QModelIndex top = pane.IndexOf(root);
    state.rootExpanded = pane.isExpanded(top);
    if (state.rootExpanded)
        CaptureBelow(pane, top, state.expanded);
    if (const XMLNode* selected = pane.SelectedNode(); selected && !selected->IsDocumentItem())
        state.selected = ViewPathOf(*selected);
    // The item under the view's first pixel is the top element; its rect top is zero or negative,
    // so a rect starting at -7 gives a topOffset of 7.
    const QModelIndex first = pane.indexAt(QPoint(1, 1));
    if (const XMLNode* node = XMLTreeModel::NodeOf(first); node && !node->IsDocumentItem()) {
        state.top = ViewPathOf(*node);
        state.topOffset = -pane.visualRect(first).top();
    }
    state.horizontal = pane.horizontalScrollBar()->value();
    return state;
}

void RestoreView(XMLTreeView& pane, const PaneViewState& state)
{
    XMLNode* root = pane.IsLoaded() ? pane.Document().root : nullptr;
    if (!state.held || !root)
        return;
    if (state.rootExpanded) {
        const QModelIndex top = pane.IndexOf(root);
        pane.expand(top);
        ExpandBelow(pane, top, state.expanded);
    }
    // Selects only when the found element differs from the current one; an empty or stale path
    // finds null and leaves the selection alone.
    if (XMLNode* selected = FindViewPath(root, state.selected); selected && selected != pane.SelectedNode())
        pane.SelectElement(selected);
    // Scrolling comes after expansion and selection, so the stored values are applied to the final
    // rows and have the last word.
    RestoreScroll(pane, state);
}

void RestoreScroll(XMLTreeView& pane, const PaneViewState& state)
{
    XMLNode* root = pane.IsLoaded() ? pane.Document().root : nullptr;
    if (!state.held || !root)
        return;
    if (XMLNode* top = FindViewPath(root, state.top)) {
        const QModelIndex index = pane.IndexOf(top);
        pane.scrollTo(index, QAbstractItemView::PositionAtTop);
        // Per-pixel scrolling: the element stands where it stood, partly above the edge.
        if (pane.verticalScrollMode() == QAbstractItemView::ScrollPerPixel && state.topOffset > 0)
            pane.verticalScrollBar()->setValue(pane.verticalScrollBar()->value() + state.topOffset);
    }
    pane.horizontalScrollBar()->setValue(state.horizontal);
}

}  // namespace velmark
