#include "engine/compare/ChildArrays.h"

#include "engine/compare/Identity.h"

#include <algorithm>
#include <cstddef>

namespace velmark {
namespace {

// Group of a child name: a linear search for a few groups, an index for many.
constexpr uint32_t kLinearGroupSearch = 16;

// How many siblings ahead the walk asks for records, and the largest distance between two
// siblings' records it takes for a step.
constexpr intptr_t kSiblingsAhead = 6;
constexpr intptr_t kLargestStep = intptr_t(1) << 20;

// Records are made in document order, so a sibling's record lies past the subtree of the one
// before it, and siblings of one kind (the records of a list) lie about equally far apart. The
// walk of a long list is a chain of dependent loads: the records a few steps further on, at the
// distance of the last step, are asked for ahead. A wrong guess costs one needless load.
inline void PrefetchSiblingsAhead(const XMLNode* c, const XMLNode* next)
{
    const intptr_t step = reinterpret_cast<intptr_t>(next) - reinterpret_cast<intptr_t>(c);
    if (step <= 0 || step > kLargestStep)
        return;
    // The links and the name, which the walk reads, are at the start of a record.
    const char* ahead = reinterpret_cast<const char*>(next) + kSiblingsAhead * step;
    __builtin_prefetch(ahead);
    __builtin_prefetch(ahead + offsetof(XMLNode, nextSibling));
}

// Walks the children of `element` in document order, calling visit(child, group) with the index
// of the child's group in the element's groupNames (-1 for a name outside them). The next
// sibling is asked for before the current child is used, so its record is on the way while the
// current one is worked on. With `clearedIgnored`, each child's marks are cleared on the way.
template <class Visit>
void WalkChildren(XMLNode& element, uint32_t groups, uint32_t* clearedIgnored, Visit&& visit)
{
    auto walk = [&](auto&& groupOf) {
        for (XMLNode* c = element.firstChild; c;) {
            XMLNode* next = c->nextSibling;
            if (next) {
                // The matching that follows reads the whole record.
                PrefetchRecord(next);
                PrefetchSiblingsAhead(c, next);
            }
            if (clearedIgnored)
                *clearedIgnored += ClearMarksOf(*c);
            visit(c, groupOf(c->NameId()));
            c = next;
        }
    };
    const int32_t* names = element.groupNames;
    if (groups <= kLinearGroupSearch) {
        walk([names, groups](int32_t id) {
            const int32_t* at = std::find(names, names + groups, id);
            return at == names + groups ? -1 : static_cast<int32_t>(at - names);
        });
        return;
    }
    WithNameIndex(names, groups, [&](const HashNameIndex& index) { walk([&index](int32_t id) { return index.Find(id); }); });
}

}  // namespace

bool BuildChildArrays(XMLNode& element, ChildArena& arena, ChildArrays& out, uint32_t* clearedIgnored)
{
    out = ChildArrays{};
    out.element = &element;
    const uint32_t groups = element.groupNames ? element.groupCount : 0;
    if (groups == 0 || !element.firstChild) {
        // No arrays to fill; the children are still cleared when asked.
        for (XMLNode* c = element.firstChild; c && clearedIgnored; c = c->nextSibling)
            *clearedIgnored += ClearMarksOf(*c);
        return element.childCount == 0 && !element.firstChild;
    }

    const int32_t* sizes = element.GroupSizes();
    out.groupCount = groups;
    // The group starts and the fill positions (which live past the arrays and are given back at
    // the end) are made in one run over the sizes.
    out.groupStarts = arena.Allocate<uint32_t>(groups + 1);
    uint32_t slots = 0;
    for (uint32_t g = 0; g < groups; ++g) {
        out.groupStarts[g] = slots;
        slots += static_cast<uint32_t>(std::max(sizes[g], 0));
    }
    out.groupStarts[groups] = slots;
    out.children = arena.Allocate<XMLNode*>(slots);
    std::fill(out.children, out.children + slots, nullptr);

    const ChildArena::Mark scratch = arena.GetMark();
    uint32_t* fill = arena.Allocate<uint32_t>(groups);
    std::copy(out.groupStarts, out.groupStarts + groups, fill);
    uint32_t walked = 0;
    uint32_t placed = 0;
    WalkChildren(element, groups, clearedIgnored, [&](XMLNode* child, int32_t g) {
        ++walked;
        if (g < 0 || fill[g] >= out.groupStarts[g + 1])
            return;
        out.children[fill[g]++] = child;
        ++placed;
    });
    arena.Release(scratch);
    return placed == walked && walked == element.childCount;
}

}  // namespace velmark
