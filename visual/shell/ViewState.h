#pragma once
// What a pane shows of its document, kept across a new comparison, a reload, an option change
// and the element operations: the expanded elements, the selected element and the element at the
// top of the view with the horizontal scroll position. Elements are kept by their path (the name
// and the position among the siblings of that name at each level), so that the state finds its
// elements again in a document read anew wherever they still exist.
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace velmark {

class XMLTreeView;
struct XMLNode;

// Name and position among the siblings of that name, from the root down (the root first).
using ViewPath = std::vector<std::pair<int32_t, uint32_t>>;

ViewPath ViewPathOf(const XMLNode& node);
// The element at `path` below `root`, null when the document holds none there.
XMLNode* FindViewPath(XMLNode* root, const ViewPath& path);

struct PaneViewState {
    struct Expanded {
        int32_t name = 0;
        uint32_t position = 0;
        std::vector<Expanded> children;  // the expanded elements below, as a tree
    };
    bool held = false;
    QString file;              // the pane's file: a state is given back only to the same file
    bool rootExpanded = false;
    std::vector<Expanded> expanded;  // below the root
    ViewPath selected;
    ViewPath top;
    int topOffset = 0;         // pixels of the top element above the view's edge
    int horizontal = 0;
};

PaneViewState CaptureView(const XMLTreeView& pane, const QString& file);
// Expands, selects and scrolls as the state says, for every element that still exists.
void RestoreView(XMLTreeView& pane, const PaneViewState& state);
// Only the scroll position (the selection of the other pane may have moved it).
void RestoreScroll(XMLTreeView& pane, const PaneViewState& state);

}  // namespace velmark
