#pragma once
// The children of one element ordered group by group (groups in the order of the element's
// groupNames, children of a group in document order), for one comparison step. Matched
// children are set to null in `children`.
#include "engine/compare/ChildArena.h"
#include "engine/compare/EngineSettings.h"
#include "engine/compare/HashNameIndex.h"
#include "engine/model/XMLNode.h"

#include <cstdint>
#include <type_traits>

namespace velmark {

struct ChildArrays {
    XMLNode* element = nullptr;
    XMLNode** children = nullptr;     // every group's slots, one group after the other
    uint32_t* groupStarts = nullptr;  // groupCount + 1 offsets into children; the last is the end
    uint32_t groupCount = 0;          // 0 for an element without children

    XMLNode** Group(uint32_t g) const { return children + groupStarts[g]; }
    uint32_t GroupSize(uint32_t g) const { return groupStarts[g + 1] - groupStarts[g]; }
    int32_t GroupName(uint32_t g) const { return element->groupNames[g]; }
};

// Forgets the result of an earlier comparison on one element: its partner (unless that holds
// the loading shadow record) and its marks. Returns 1 when the element is ignored, else 0, so
// callers can count the ignored elements as they go. Writes only what changes.
inline uint32_t ClearMarksOf(XMLNode& e)
{
    if (e.partner && !e.partnerIsShadow)
        e.partner = nullptr;
    if (e.diffFlags)
        e.diffFlags = 0;
    return e.ignoreState != kCompared ? 1u : 0u;
}

// Builds the arrays of `element` in `arena` (until the arena is released past this point).
// Returns whether every child was placed in a slot of its group: children beyond the last group
// or beyond their group's size stay out; slots left unfilled are null. With `clearedIgnored`,
// every child of `element` (placed or not) also has its marks cleared (ClearMarksOf) and the
// ignored ones are added to *clearedIgnored, in the same walk.
bool BuildChildArrays(XMLNode& element, ChildArena& arena, ChildArrays& out, uint32_t* clearedIgnored = nullptr);

// Calls action(left group, right group) for every pair of groups with the same name id, in
// left-group order; groups present on one side only get no call. When `action` returns bool,
// false stops the walk. The right groups are indexed by name when both sides have at least
// thresholds.indexFrom groups; otherwise they are scanned from a start that moves past paired
// groups.
template <class Action>
void ForEachGroupPair(const ChildArrays& left, const ChildArrays& right, const MatchThresholds& thresholds,
                      Action&& action)
{
    const uint32_t nl = left.groupCount;
    const uint32_t nr = right.groupCount;
    auto call = [&action](uint32_t i, uint32_t j) {
        if constexpr (std::is_same_v<decltype(action(i, j)), bool>)
            return action(i, j);
        else {
            action(i, j);
            return true;
        }
    };
    if (nl == 0 || nr == 0)
        return;
    if (nl >= thresholds.indexFrom && nr >= thresholds.indexFrom && nr <= HashWordNameIndex::kMaxEntries) {
        WithNameIndex(right.element->groupNames, nr, [&](const HashNameIndex& index) {
            for (uint32_t i = 0; i < nl; ++i) {
                const int32_t j = index.Find(left.GroupName(i));
                if (j != HashNameIndex::kNotFound && !call(i, static_cast<uint32_t>(j)))
                    return;
            }
        });
        return;
    }
    uint32_t start = 0;
    for (uint32_t i = 0; i < nl; ++i) {
        const int32_t id = left.GroupName(i);
        for (uint32_t j = start; j < nr; ++j) {
            if (right.GroupName(j) != id)
                continue;
            if (j == start)
                ++start;
            if (!call(i, j))
                return;
            break;
        }
    }
}

}  // namespace velmark
