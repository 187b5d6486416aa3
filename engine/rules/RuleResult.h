#pragma once
// The outcome of a change to the ignore rules and keys. Every refused change leaves the lists as
// they were; list files skip refused lines.
#include <cstdint>

namespace velmark {

enum class RuleResult : uint8_t {
    Done,       // added, set or replaced
    Removed,    // a toggle removed an existing entry
    Empty,      // nothing was given
    Duplicate,  // an equal entry exists already
    Full,       // the list holds its capacity; nothing was added
    Cut,        // taken in part: the entries up to the capacity, the rest dropped
    Malformed,  // the text cannot be read (empty path segment, missing "|", kind out of range...)
    NoRule,     // there is no current rule to apply the text to
};

inline bool Succeeded(RuleResult r)
{
    return r == RuleResult::Done || r == RuleResult::Removed || r == RuleResult::Cut;
}

}  // namespace velmark
