/*
 * Checks a path about to enter a path table in a fixed order: blank first, then a full table, and
 * only then whether it resolves to a key.
 */
#include "engine/rules/TableEntries.h"

namespace velmark {

RuleResult ResolveEntryPath(std::u16string_view path, size_t count, size_t limit, RuleContext& context,
                            std::optional<PathKey>& key)
{
    if (TrimBlanks(path).empty())
        return RuleResult::Empty;
    if (count >= limit)
        return RuleResult::Full;
    key = ResolvePath(path, context.names, context.ElementCaseSensitive());
    return key ? RuleResult::Done : RuleResult::Malformed;
}

}  // namespace velmark
