#pragma once
// How one element of a pane is shown: its comparison state, its item image and the colour
// indexes of its boxes. Pure functions over the element record and what the panes know of the
// last comparison.
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"

namespace velmark {

class Rules;

// The fate of an element as its pane shows it.
enum class ElementState : int {
    NotCompared = 0,  // no comparison result is shown
    Identical,        // matched and its whole subtree equals its partner's
    Changed,          // matched, but something in the pair's subtrees differs
    Deleted,          // without partner in the left pane
    Added,            // without partner in the right pane
    Ignored,          // ignoreState != 0
};

// What the look of an element depends on besides its record.
struct ShowContext {
    bool compared = false;     // a comparison result is shown
    int side = 0;              // 0 left (first) pane, 1 right (second) pane
    EngineSettings settings;   // those of the last comparison (mode, IgnoreValues, IgnoreAttributes)
    const Rules* rules = nullptr;  // key elements and entire elements; may be null
};

// Item images (0..23), see ItemImages.h for their pictures.
enum ItemImageIndex : int {
    kImageBranch = 0,         // element with children, equal or not compared (+1 expanded)
    kImageBranchChanged = 2,  // +1 expanded
    kImageBranchUnmatched = 4,
    kImageLeaf = 6,           // element without children, equal or not compared; the total item
    kImageLeafChanged = 7,
    kImageLeafDeleted = 8,
    kImageLeafAdded = 9,
    kImageIgnoredBase = 9,    // + ignoreState 1..4
    kImageKeyOffset = 14,     // images 14..23 are 0..9 marked as key elements
    kImageCount = 24,
};

ElementState StateOf(const XMLNode& node, const ShowContext& context);

// 0 when no result is shown, the element is ignored or identical to its partner; 1 when it has a
// partner and differs; 2 when it has none.
int DifferenceState(const XMLNode& node, const ShowContext& context);

// 0 when ignoreState is 0, 1 when it is odd, 2 when it is even.
int IgnoreClass(const XMLNode& node);

// Ignored, or matched with an identical partner: what the Similarities view keeps.
bool IsSimilar(const XMLNode& node, const ShowContext& context);

// The item image 0..23; `expanded` tells whether the item is shown expanded.
int ItemImage(const XMLNode& node, const ShowContext& context, bool expanded);

// Name colour index 0..7: d, or d + 3 for the selected element or its linked partner, or
// g + 5 for an ignored one.
int NameColorIndex(int differenceState, int ignoreClass, bool selected);

// Content colour index 0..4 of the attribute box (`part` = kIgnoreAttributes) or of the text box
// (`part` = kIgnoreText): 4 for an unmatched element, 3 when the element or that part is ignored,
// else 0.
int ContentColorIndex(const XMLNode& node, int differenceState, int ignoreClass, uint8_t part);

}  // namespace velmark
