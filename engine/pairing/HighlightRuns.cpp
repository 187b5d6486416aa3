#include "engine/pairing/HighlightRuns.h"

namespace velmark {

bool AddRun(HighlightRuns& runs, uint32_t start, uint32_t length, uint8_t kind)
{
    if (runs.count >= HighlightRuns::kCapacity)
        return false;
    // An empty run would draw nothing and could only split a later merge.
    if (length == 0)
        return true;
    if (runs.count > 0 && start == runs.lastEnd && kind == runs.lastKind) {
        runs.runs[runs.count - 1].length += length;
    } else {
        runs.runs[runs.count++] = HighlightRun{start, length, kind};
        runs.lastKind = kind;
    }
    runs.lastEnd = start + length;
    return runs.count < HighlightRuns::kCapacity;
}

}  // namespace velmark
