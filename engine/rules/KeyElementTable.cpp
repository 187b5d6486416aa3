/*
 * Holds up to 12 key-element entries. Each entry is a key child's PathKey, its parent's PathKey
 * and the saved path. AddFromText builds an entry from a path and Toggle builds one from loaded
 * nodes; both refuse a second entry with the same key and parent. The queries scan the entries one
 * by one, which stays cheap at this size.
 */
#include "engine/rules/KeyElementTable.h"

#include "engine/model/XMLNode.h"
#include "engine/rules/TableEntries.h"

namespace velmark {

int KeyElementTable::IndexOf(const PathKey& key, const PathKey& parent) const
{
    // An entry matches only when both key and parent agree, so one key child may have separate
    // entries under different parents.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key == key && m_entries[i].parent == parent)
            return static_cast<int>(i);
    return -1;
}

RuleResult KeyElementTable::AddFromText(std::u16string_view path)
{
    std::optional<PathKey> key;
    // ResolveEntryPath supplies the key and checks the path; any result but Done is returned and
    // the table is not changed.
    if (const RuleResult checked = ResolveEntryPath(path, m_entries.size(), kMaxEntries, m_context, key);
        checked != RuleResult::Done)
        return checked;
    PathKey parent;
    // The parent is the path without its last segment: "A>B>K" resolves "A>B". A path of one
    // segment keeps the default PathKey, the same as Toggle uses for a null parent.
    const size_t cut = path.rfind(kPathSeparator);
    if (cut != std::u16string_view::npos) {
        const std::optional<PathKey> p = ResolvePath(path.substr(0, cut), m_context.names, m_context.ElementCaseSensitive());
        if (!p)
            return RuleResult::Malformed;
        parent = *p;
    }
    if (IndexOf(*key, parent) >= 0)
        return RuleResult::Duplicate;
    m_entries.push_back({*key, parent, StripBlanks(path)});
    return RuleResult::Done;
}

RuleResult KeyElementTable::Toggle(const XMLNode& child, const XMLNode* parent)
{
    const PathKey key = KeyOf(child);
    // A null parent gives the default PathKey, so Toggle finds entries that AddFromText made from
    // paths of one segment.
    const PathKey parentKey = parent ? KeyOf(*parent) : PathKey{};
    const int index = IndexOf(key, parentKey);
    if (index >= 0) {
        RemoveEntry(m_entries, static_cast<size_t>(index));
        return RuleResult::Removed;
    }
    // This check comes after the removal branch, so a full table can still drop an entry through
    // Toggle.
    if (m_entries.size() >= kMaxEntries)
        return RuleResult::Full;
    m_entries.push_back({key, parentKey, FullPath(child)});
    return RuleResult::Done;
}

bool KeyElementTable::IsKeyParent(const XMLNode& element) const
{
    const PathKey k = KeyOf(element);
    for (const Entry& e : m_entries)
        if (e.parent == k)
            return true;
    return false;
}

bool KeyElementTable::IsKeyElement(const XMLNode& element) const
{
    const PathKey k = KeyOf(element);
    for (const Entry& e : m_entries)
        if (e.key == k)
            return true;
    return false;
}

bool KeyElementTable::IsKeyChild(const XMLNode& child, const XMLNode& parent) const
{
    // Asked for every element of a load: without keys the path keys are not worked out.
    if (m_entries.empty())
        return false;
    return IndexOf(KeyOf(child), KeyOf(parent)) >= 0;
}

}  // namespace velmark
