#pragma once
// The four totals of one comparison. Derived figures: the total elements of a document are its
// document element's descendantCount + 1; deleted = left total - identical - different;
// added = right total - identical - different.
#include <cstdint>

namespace velmark {

struct CompareCounters {
    uint32_t identical = 0;  // matched pairs whose subtrees are identical
    uint32_t different = 0;  // matched pairs that are not identical
    uint32_t changed = 0;    // matched pairs whose own content differs; a subset of `different`
    uint32_t ignored = 0;    // ignored elements of both documents, descendants included

    // identical + different + ignored: the pairs formed so far, plus the ignored elements.
    uint32_t Formed() const { return identical + different + ignored; }
};

}  // namespace velmark
