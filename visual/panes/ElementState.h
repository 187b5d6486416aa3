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

// Colours of an element's name box (TreePainter::NameBackground and NameText).
enum NameColor : int {
    kNamePlain = 0,  // identical, or no result shown
    kNameChanged = 1,
    kNameDeleted = 2,  // no partner
    kNameSelectedPlain = 3,  // the selected element or its linked partner
    kNameSelectedChanged = 4,
    kNameSelectedDeleted = 5,
    kNameIgnoredOdd = 6,
    kNameIgnoredEven = 7,
};

// Colours of an attribute or text box and of the differences marked in it
// (TreePainter::ContentBackground and ContentText).
enum ContentColor : int {
    kContentPlain = 0,
    kContentChanged = 1,
    kContentDeleted = 2,
    kContentIgnored = 3,
    kContentUnmatched = 4,  // the whole box of an element without partner
};

// The name colour: the difference state, its selected form for the selected element or its
// linked partner, or the ignored colour of the ignore class.
int NameColorIndex(int differenceState, int ignoreClass, bool selected);

// The content colour of the attribute box (`part` = kIgnoreAttributes) or of the text box
// (`part` = kIgnoreText): kContentUnmatched for an unmatched element, kContentIgnored when the
// element or that part is ignored, else kContentPlain.
int ContentColorIndex(const XMLNode& node, int differenceState, int ignoreClass, uint8_t part);

}  // namespace velmark
