/*
 * This file maps WindowState to and from the settings store. The plain values live under
 * kRecentKey. Each RecentField has a sub-key from RecentKey, holding numbered values (the prefix
 * plus 1..8) and a default value with the field's text. Reading stops each list at its first
 * missing number, while writing visits all eight numbers and deletes those past the list's end.
 * List comparisons ignore case for ASCII letters only.
 */
#include "folders/window/WindowStore.h"

#include <algorithm>

namespace velmark {
namespace {

// Only A to Z are lowered; every other unit, including non-ASCII letters, is compared exactly.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return LowerAscii(x) == LowerAscii(y); });
}

std::u16string_view Prefix(RecentField field)
{
    // Both folder fields share the prefix "Folder"; their sub-keys tell them apart.
    return field == RecentField::Filter ? u"Filter" : field == RecentField::Exclude ? u"Exclude" : u"Folder";
}

std::u16string Numbered(std::u16string_view prefix, std::size_t number)
{
    std::u16string name(prefix);
    // std::to_string yields ASCII digits, so widening each one gives the UTF-16 form:
    // Numbered(u"Folder", 3) gives u"Folder3".
    for (char c : std::to_string(number))
        name += static_cast<char16_t>(c);
    return name;
}

constexpr RecentField kFields[] = {RecentField::FirstFolder, RecentField::SecondFolder, RecentField::Filter,
                                   RecentField::Exclude};

}  // namespace

bool RecentEntries::Contains(std::u16string_view text) const
{
    return std::any_of(entries.begin(), entries.end(), [&](const std::u16string& e) { return EqualIgnoringCase(e, text); });
}

void RecentEntries::Add(std::u16string_view text)
{
    // A case-insensitive duplicate is not moved to the front; the list order stays as it was.
    if (Contains(text))
        return;
    // A full list is cut to seven entries before the new one is inserted. Example: entries A..H,
    // then Add("x"), gives x, A..G.
    if (entries.size() >= kRecentEntries)
        entries.resize(kRecentEntries - 1);
    entries.insert(entries.begin(), std::u16string(text));
}

std::u16string RecentKey(RecentField field)
{
    switch (field) {
    case RecentField::FirstFolder:
        return u"Recent\\DIR1";
    case RecentField::SecondFolder:
        return u"Recent\\DIR2";
    case RecentField::Exclude:
        return u"Recent\\Excludes";
    case RecentField::Filter:
        // Filter leaves the switch and reaches the final return, as does any value outside the
        // enumerators.
        break;
    }
    return u"Recent\\Filters";
}

WindowState ReadWindowState(const SettingsStore& store)
{
    WindowState state;
    // An empty stored folder is treated like a missing one, leaving the default.
    if (auto text = store.ReadSz(kRecentKey, u"LeftFolder"); text && !text->empty())
        state.leftFolder = *text;
    if (auto text = store.ReadSz(kRecentKey, u"RightFolder"); text && !text->empty())
        state.rightFolder = *text;
    state.includeSubDirs = store.ReadDword(kRecentKey, u"IncludeSubDirs").value_or(0) != 0;
    state.useUnc = store.ReadDword(kRecentKey, u"UseUNC").value_or(0) != 0;
    // A missing ColumnWidths value becomes an empty string.
    state.columnWidths = store.ReadSz(kRecentKey, u"ColumnWidths").value_or(u"");
    for (RecentField field : kFields) {
        const std::u16string key = RecentKey(field);
        auto& list = state.List(field).entries;
        // A list ends at its first gap: stored Folder1, Folder2 and Folder4 read as two entries.
        for (std::size_t number = 1; number <= kRecentEntries; ++number) {
            std::optional<std::u16string> entry = store.ReadSz(key, Numbered(Prefix(field), number));
            if (!entry)
                break;
            list.push_back(std::move(*entry));
        }
        // The default value stays empty (no value) when the key has none.
        state.texts[static_cast<int>(field)] = store.ReadSz(key, u"");
    }
    return state;
}

IoResult WriteFieldTexts(SettingsStore& store, std::u16string_view first, std::u16string_view second,
                         std::u16string_view filter, std::u16string_view exclude)
{
    return store.Update([&](StoreTree& tree) {
        tree.SetSz(RecentKey(RecentField::FirstFolder), u"", first);
        tree.SetSz(RecentKey(RecentField::SecondFolder), u"", second);
        tree.SetSz(RecentKey(RecentField::Filter), u"", filter);
        const std::u16string excludes = RecentKey(RecentField::Exclude);
        // Once a default value exists under the excludes key, an empty exclude text also
        // overwrites it.
        if (!exclude.empty() || tree.ReadSz(excludes, u""))
            tree.SetSz(excludes, u"", exclude);
    });
}

IoResult WriteWindowState(SettingsStore& store, const WindowState& state)
{
    return store.Update([&](StoreTree& tree) {
        tree.SetSz(kRecentKey, u"LeftFolder", state.leftFolder);
        tree.SetSz(kRecentKey, u"RightFolder", state.rightFolder);
        tree.SetDword(kRecentKey, u"IncludeSubDirs", state.includeSubDirs ? 1 : 0);
        tree.SetDword(kRecentKey, u"UseUNC", state.useUnc ? 1 : 0);
        // Empty widths write nothing, so a width string stored earlier is kept.
        if (!state.columnWidths.empty())
            tree.SetSz(kRecentKey, u"ColumnWidths", state.columnWidths);
        for (RecentField field : kFields) {
            const std::u16string key = RecentKey(field);
            const auto& list = state.List(field).entries;
            // An empty exclude list leaves the Excludes key as it is in the store.
            if (field == RecentField::Exclude && list.empty())
                continue;
            // The key is created even for an empty list, so it exists after the write.
            tree.CreateKey(key);
            for (std::size_t number = 1; number <= kRecentEntries; ++number) {
                const std::u16string name = Numbered(Prefix(field), number);
                // Numbers past the list's end are deleted, so a shorter list is not read back
                // longer.
                if (number <= list.size())
                    tree.SetSz(key, name, list[number - 1]);
                else
                    tree.DeleteValue(key, name);
            }
        }
    });
}

}  // namespace velmark
