#pragma once
// Entire elements: element kinds that the result documents always write whole. At most 4.
#include "engine/rules/ElementPath.h"
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmark {

struct XMLNode;

class EntireElementTable {
public:
    static constexpr size_t kMaxEntries = 4;

    struct Entry {
        PathKey key;
        std::u16string text;  // the path, without blanks, for saving
    };

    explicit EntireElementTable(RuleContext& context) : m_context(context) {}
    EntireElementTable(const EntireElementTable&) = delete;
    EntireElementTable& operator=(const EntireElementTable&) = delete;

    size_t Count() const { return m_entries.size(); }
    const Entry& At(size_t index) const { return m_entries[index]; }

    // Appends the path's entry: Empty, Full, Malformed or Duplicate leave the table as it was.
    RuleResult AddFromText(std::u16string_view path);
    // Removes the element's entry (the last takes its place), or adds one with the element's
    // full path while fewer than 4 exist: Removed, Done or Full.
    RuleResult Toggle(const XMLNode& element);
    // Same name id and path hash as an entry.
    bool Contains(const XMLNode& element) const;

    void Clear() { m_entries.clear(); }

private:
    int IndexOf(const PathKey& key) const;

    RuleContext& m_context;
    std::vector<Entry> m_entries;
};

}  // namespace velmark
