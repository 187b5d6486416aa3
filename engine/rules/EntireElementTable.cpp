/*
 * Keeps up to four element kinds, each as a path key plus the text saved for it. Entries are found
 * by a linear search on the key. They are added from saved text, or toggled from an element on
 * display.
 */
#include "engine/rules/EntireElementTable.h"

#include "engine/model/XMLNode.h"
#include "engine/rules/TableEntries.h"

namespace velmark {

int EntireElementTable::IndexOf(const PathKey& key) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key == key)
            return static_cast<int>(i);
    return -1;
}

RuleResult EntireElementTable::AddFromText(std::u16string_view path)
{
    std::optional<PathKey> key;
    // ResolveEntryPath checks both capacity and path; any result other than Done is passed on with
    // the table untouched.
    if (const RuleResult checked = ResolveEntryPath(path, m_entries.size(), kMaxEntries, m_context, key);
        checked != RuleResult::Done)
        return checked;
    if (IndexOf(*key) >= 0)
        return RuleResult::Duplicate;
    // Saved text is the typed path without blanks, while Toggle saves the element's FullPath.
    m_entries.push_back({*key, StripBlanks(path)});
    return RuleResult::Done;
}

RuleResult EntireElementTable::Toggle(const XMLNode& element)
{
    const int index = IndexOf(KeyOf(element));
    // Removal is checked before capacity, so a full table can still shrink by toggling.
    if (index >= 0) {
        RemoveEntry(m_entries, static_cast<size_t>(index));
        return RuleResult::Removed;
    }
    if (m_entries.size() >= kMaxEntries)
        return RuleResult::Full;
    m_entries.push_back({KeyOf(element), FullPath(element)});
    return RuleResult::Done;
}

bool EntireElementTable::Contains(const XMLNode& element) const { return IndexOf(KeyOf(element)) >= 0; }

}  // namespace velmark
