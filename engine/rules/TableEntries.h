#pragma once
// What the tables of paths (entire elements, key elements) do alike: the first checks of a path
// being added, and the removal of an entry.
#include "engine/rules/ElementPath.h"
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <optional>
#include <string_view>
#include <vector>

namespace velmark {

// The key of `path` for a table holding `count` of at most `limit` entries: Empty for a blank
// path, Full when the table is full, Malformed when the path has an empty segment; Done with
// `key` set otherwise.
RuleResult ResolveEntryPath(std::u16string_view path, size_t count, size_t limit, RuleContext& context,
                            std::optional<PathKey>& key);

// Removes entries[index]; the last entry takes its place.
template <class Entry>
void RemoveEntry(std::vector<Entry>& entries, size_t index)
{
    if (index + 1 != entries.size())
        entries[index] = std::move(entries.back());
    entries.pop_back();
}

}  // namespace velmark
