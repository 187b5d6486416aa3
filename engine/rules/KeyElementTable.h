#pragma once
// Key elements: the entry for the path A>B>K says that elements B under A are identified by the
// content of their child element K. At most 12 entries.
#include "engine/rules/ElementPath.h"
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmark {

struct XMLNode;

class KeyElementTable {
public:
    static constexpr size_t kMaxEntries = 12;

    struct Entry {
        PathKey key;     // the key child element K: name id and path hash
        PathKey parent;  // the identified element B; both 0 for a path of one segment
        std::u16string text;  // the path, without blanks, for saving
    };

    explicit KeyElementTable(RuleContext& context) : m_context(context) {}
    KeyElementTable(const KeyElementTable&) = delete;
    KeyElementTable& operator=(const KeyElementTable&) = delete;

    size_t Count() const { return m_entries.size(); }
    const Entry& At(size_t index) const { return m_entries[index]; }

    // Adds the entry of a path "A>B>K". Empty, Full, Malformed (an empty segment) or Duplicate
    // (an entry equal in all four numbers) leave the table as it was.
    RuleResult AddFromText(std::u16string_view path);
    // Removes the entry of this key child under this parent (the last entry takes its place), or
    // adds one with the child's full path while fewer than 12 exist: Removed, Done or Full.
    // A null parent stands for a key child at the top (parent numbers 0).
    RuleResult Toggle(const XMLNode& child, const XMLNode* parent);

    bool IsKeyParent(const XMLNode& element) const;
    bool IsKeyElement(const XMLNode& element) const;
    // `child` is the key element and `parent` the identified element of the same entry.
    bool IsKeyChild(const XMLNode& child, const XMLNode& parent) const;

    void Clear() { m_entries.clear(); }

private:
    int IndexOf(const PathKey& key, const PathKey& parent) const;

    RuleContext& m_context;
    std::vector<Entry> m_entries;
};

}  // namespace velmark
