#pragma once
// What the navigation sees in a compared element: unmatched (deleted on the left, added on the
// right), changed (matched with a partner that is not identical), or neither. Ignored elements
// and identical pairs are never differences.
#include "engine/compare/EngineSettings.h"
#include "engine/compare/Identity.h"
#include "engine/model/XMLNode.h"

#include <cstdint>

namespace velmark {

enum KindBit : uint8_t {
    kKindUnmatched = 1,
    kKindChanged = 2,
    kKindUnmatchedBelow = 4,  // diffFlags bit 2 or unmatched: what the unmatched search enters
};

inline bool IsUnmatched(const XMLNode& n) { return n.ignoreState == kCompared && !n.Partner(); }

inline bool IsChanged(const XMLNode& n, const EngineSettings& s)
{
    return n.ignoreState == kCompared && n.Partner() && !IsIdentical(n, n.Partner(), s);
}

inline uint8_t KindsOf(const XMLNode& n, const EngineSettings& s)
{
    uint8_t kinds = 0;
    if (IsUnmatched(n))
        kinds = kKindUnmatched | kKindUnmatchedBelow;
    else if (IsChanged(n, s))
        kinds = kKindChanged;
    if (n.diffFlags & kDiffUnmatchedBelow)
        kinds |= kKindUnmatchedBelow;
    return kinds;
}

}  // namespace velmark
