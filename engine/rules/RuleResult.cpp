/*
 * Turns each RuleResult into a short English message for display.
 */
#include "engine/rules/RuleResult.h"

namespace velmark {

const char* RuleResultText(RuleResult result)
{
    switch (result) {
    case RuleResult::Done: return "Done";
    case RuleResult::Removed: return "Removed";
    case RuleResult::Empty: return "Nothing was given";
    case RuleResult::Duplicate: return "The entry exists already";
    case RuleResult::Full: return "The list is full";
    case RuleResult::Cut: return "Only the first entries fitted in the list";
    case RuleResult::Malformed: return "The text cannot be read";
    case RuleResult::NoRule: return "There is no current rule";
    }
    // Reached only for a value outside the enum, such as one cast from a number.
    return "Unknown result";
}

}  // namespace velmark
