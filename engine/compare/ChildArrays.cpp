#include "engine/compare/ChildArrays.h"

#include <algorithm>

namespace velmark {
namespace {

// Group of a child name: a linear search for a few groups, an index for many.
constexpr uint32_t kLinearGroupSearch = 16;

}  // namespace

bool BuildChildArrays(XMLNode& element, ChildArena& arena, ChildArrays& out)
{
    out = ChildArrays{};
    out.element = &element;
    const uint32_t groups = element.groupNames ? element.groupCount : 0;
    if (groups == 0 || !element.firstChild)
        return element.childCount == 0 && !element.firstChild;

    const int32_t* sizes = element.GroupSizes();
    out.groupCount = groups;
    out.groupStarts = arena.Allocate<uint32_t>(groups + 1);
    uint32_t slots = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        out.groupStarts[g] = slots;
        slots += static_cast<uint32_t>(std::max(sizes[g], 0));
    }
    out.groupStarts[groups] = slots;
    out.children = arena.Allocate<XMLNode*>(slots);
    std::fill(out.children, out.children + slots, nullptr);

    // Fill positions live past the arrays and are given back at the end.
    const ChildArena::Mark scratch = arena.GetMark();
    uint32_t* fill = arena.Allocate<uint32_t>(groups);
    std::copy(out.groupStarts, out.groupStarts + groups, fill);
    uint32_t walked = 0;
    uint32_t placed = 0;
    auto place = [&](XMLNode* child, int32_t g) {
        if (g < 0 || fill[g] >= out.groupStarts[g + 1])
            return;
        out.children[fill[g]++] = child;
        ++placed;
    };
    if (groups <= kLinearGroupSearch) {
        const int32_t* names = element.groupNames;
        for (XMLNode* c = element.firstChild; c; c = c->nextSibling, ++walked) {
            const int32_t* at = std::find(names, names + groups, c->NameId());
            place(c, at == names + groups ? -1 : static_cast<int32_t>(at - names));
        }
    } else {
        WithNameIndex(element.groupNames, groups, [&](const HashNameIndex& index) {
            for (XMLNode* c = element.firstChild; c; c = c->nextSibling, ++walked)
                place(c, index.Find(c->NameId()));
        });
    }
    arena.Release(scratch);
    return placed == walked && walked == element.childCount;
}

}  // namespace velmark
