#pragma once
// What the window keeps in the per-user store (key "Recent"): the last browsed folders, the two
// check boxes, and the recent lists of the two folder fields and of the filter field (sub-keys
// "DIR1", "DIR2" and "Filters": values "Folder1".."Folder8" or "Filter1".."Filter8", and the
// key's default value, the field's text when the last comparison started). No Qt.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"

namespace velmark {

inline constexpr std::size_t kRecentEntries = 8;

// One field's list of recent entries, first entry newest.
struct RecentEntries {
    std::vector<std::u16string> entries;

    // The rule when a comparison starts: an entry equal to `text` ignoring letter case leaves the
    // list as it is; otherwise `text` becomes the first entry, the eighth giving way when full.
    void Add(std::u16string_view text);
    bool Contains(std::u16string_view text) const;
};

// Exclude: the exclude patterns ("Recent\\Excludes", "Exclude1".."Exclude8"), written only once
// the user has used the field, so the store stays as it was for those who never do.
enum class RecentField { FirstFolder, SecondFolder, Filter, Exclude };

struct WindowState {
    std::u16string leftFolder;   // last browsed folder of the first side
    std::u16string rightFolder;  // likewise, second side
    bool includeSubDirs = false;
    bool useUnc = false;
    RecentEntries lists[4];                // by RecentField
    std::optional<std::u16string> texts[4];  // the default values, by RecentField
    // The widths of the list's columns ("Recent" value "ColumnWidths", numbers separated by
    // ","); written only once the user has changed one.
    std::u16string columnWidths;

    RecentEntries& List(RecentField field) { return lists[static_cast<int>(field)]; }
    const RecentEntries& List(RecentField field) const { return lists[static_cast<int>(field)]; }
};

// The sub-key of a field, e.g. u"Recent\\DIR1".
std::u16string RecentKey(RecentField field);

// Reads everything; values that are missing, empty where text is needed, or of the other type
// leave the defaults, and a list ends at its first missing number.
WindowState ReadWindowState(const SettingsStore& store);
// At each comparison start: the fields' texts as the default values of their keys.
// The exclude field's text is written when it is not empty or was written before.
IoResult WriteFieldTexts(SettingsStore& store, std::u16string_view first, std::u16string_view second,
                         std::u16string_view filter, std::u16string_view exclude = {});
// At exit: the last browsed folders, the check boxes and the three lists (numbers past the end
// of a list are removed, so a shorter list does not come back longer).
IoResult WriteWindowState(SettingsStore& store, const WindowState& state);

}  // namespace velmark
