/*
 * Derives how an element is shown from its record and the ShowContext. The ignore state is checked
 * first, then whether a result is shown, then whether a partner exists and whether the pair is
 * identical. Images and colours build on DifferenceState and IgnoreClass, so they agree on what
 * counts as changed or unmatched.
 */
#include "visual/panes/ElementState.h"

#include "engine/compare/Identity.h"
#include "engine/rules/Rules.h"

namespace velmark {

namespace {

bool IdenticalToPartner(const XMLNode& node, const ShowContext& context)
{
    const XMLNode* partner = node.Partner();
    // With no partner this is false; identity is judged under the settings of the last comparison.
    return partner && IsIdentical(node, partner, context.settings);
}

}  // namespace

ElementState StateOf(const XMLNode& node, const ShowContext& context)
{
    if (node.ignoreState != kCompared)
        return ElementState::Ignored;
    if (!context.compared)
        return ElementState::NotCompared;
    if (node.Partner())
        return IdenticalToPartner(node, context) ? ElementState::Identical : ElementState::Changed;
    // Without a partner the side decides: the left pane shows the element as deleted, the right
    // pane as added.
    return context.side == 0 ? ElementState::Deleted : ElementState::Added;
}

int DifferenceState(const XMLNode& node, const ShowContext& context)
{
    if (!context.compared || node.ignoreState != kCompared)
        return 0;
    if (!node.Partner())
        return 2;
    return IdenticalToPartner(node, context) ? 0 : 1;
}

int IgnoreClass(const XMLNode& node)
{
    if (node.ignoreState == kCompared)
        return 0;
    // For example, an ignoreState of 3 gives class 1 and an ignoreState of 4 gives class 2.
    return (node.ignoreState & 1) ? 1 : 2;
}

bool IsSimilar(const XMLNode& node, const ShowContext& context)
{
    // An ignored element counts as similar whether or not a result is shown.
    return node.ignoreState != kCompared || IdenticalToPartner(node, context);
}

int ItemImage(const XMLNode& node, const ShowContext& context, bool expanded)
{
    // Ignored elements return early with the base plus their ignore state, so they never get the
    // expanded step or the key mark.
    if (node.ignoreState != kCompared)
        return kImageIgnoredBase + node.ignoreState;
    const bool branch = node.firstChild != nullptr;
    int image = branch ? kImageBranch : kImageLeaf;
    if (context.compared) {
        const int d = DifferenceState(node, context);
        if (branch)
            image = d == 0 ? kImageBranch : d == 1 ? kImageBranchChanged : kImageBranchUnmatched;
        else
            image = d == 0 ? kImageLeaf
                : d == 1   ? kImageLeafChanged
                           : (context.side == 0 ? kImageLeafDeleted : kImageLeafAdded);
    }
    // Only branches have an expanded form: a changed branch shown expanded is 2 + 1 = 3, and as a
    // key element 3 + 14 = 17.
    if (branch && expanded)
        ++image;
    if (context.rules && context.rules->KeyElements().IsKeyElement(node))
        image += kImageKeyOffset;
    return image;
}

int NameColorIndex(int differenceState, int ignoreClass, bool selected)
{
    static constexpr NameColor kSelected[] = {kNameSelectedPlain, kNameSelectedChanged, kNameSelectedDeleted};
    static constexpr NameColor kIgnored[] = {kNamePlain, kNameIgnoredOdd, kNameIgnoredEven};
    // Selection wins over the ignore class. kIgnored[0] is never read. The unselected plain result
    // equals differenceState because kNamePlain to kNameDeleted are 0 to 2.
    if (selected)
        return kSelected[differenceState];
    if (ignoreClass != 0)
        return kIgnored[ignoreClass];
    return differenceState;
}

int ContentColorIndex(const XMLNode& node, int differenceState, int ignoreClass, uint8_t part)
{
    // The unmatched colour wins over ignoring; `part` is a bit tested against the element's
    // ignoreFlags.
    if (differenceState == 2)
        return kContentUnmatched;
    if (ignoreClass != 0 || (node.ignoreFlags & part))
        return kContentIgnored;
    return kContentPlain;
}

}  // namespace velmark
