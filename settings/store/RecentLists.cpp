/*
 * Reads and writes numbered text values such as "File1" to "File12" under the store's list
 * sub-keys. ReadNumbered serves both the recent-file lists and the filters. Only the recent-file
 * lists are written here, in one store update that also clears unused numbers.
 */
#include "settings/store/RecentLists.h"

#include "settings/store/StoreValues.h"

#include <string_view>

namespace velmark {

namespace {

constexpr std::u16string_view kFiltersKey = u"Recent\\Filters";

std::u16string_view ListKey(RecentList which)
{
    return which == RecentList::Left ? u"Recent\\LIST1" : u"Recent\\LIST2";
}

// Digits are widened one by one, so number 12 with prefix "File" gives "File12".
std::u16string NumberedName(std::u16string_view prefix, std::size_t number)
{
    std::u16string name(prefix);
    for (char c : std::to_string(number))
        name += static_cast<char16_t>(c);
    return name;
}

std::vector<std::u16string> ReadNumbered(const SettingsStore& store, std::u16string_view key,
                                         std::u16string_view prefix, std::size_t count)
{
    std::vector<std::u16string> entries;
    for (std::size_t number = 1; number <= count; ++number) {
        std::u16string text;
        // Stops at the first number TakeText does not deliver: with File1, File2 and File4 stored,
        // two entries come back.
        if (!TakeText(store, key, NumberedName(prefix, number), text, kNoTextLimit))
            break;
        entries.push_back(std::move(text));
    }
    return entries;
}

}  // namespace

std::vector<std::u16string> ReadRecentFiles(const SettingsStore& store, RecentList which)
{
    return ReadNumbered(store, ListKey(which), u"File", kMaxRecentFiles);
}

IoResult WriteRecentFiles(SettingsStore& store, RecentList which, const std::vector<std::u16string>& files)
{
    const std::u16string_view key = ListKey(which);
    return store.Update([&](StoreTree& tree) {
        tree.CreateKey(key);
        for (std::size_t number = 1; number <= kMaxRecentFiles; ++number) {
            const std::u16string name = NumberedName(u"File", number);
            // With three files, File1 to File3 are set and File4 to File12 deleted; files past the
            // twelfth are not written.
            if (number <= files.size())
                tree.SetSz(key, name, files[number - 1]);
            else
                tree.DeleteValue(key, name);
        }
    });
}

std::vector<std::u16string> ReadFilters(const SettingsStore& store)
{
    return ReadNumbered(store, kFiltersKey, u"Filter", kMaxFilters);
}

}  // namespace velmark
