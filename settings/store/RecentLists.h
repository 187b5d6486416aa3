#pragma once
// The numbered text lists of the visual program in the store: the recent files of each pane
// (sub-keys "LIST1" and "LIST2", values "File1" to "File12") and the extra file filters
// ("Filters", values "Filter1" to "Filter8", kept by the folder program).
#include "platform/Store.h"

#include <cstddef>
#include <string>
#include <vector>

namespace velmark {

enum class RecentList {
    Left,   // "LIST1"
    Right,  // "LIST2"
};

inline constexpr std::size_t kMaxRecentFiles = 12;
inline constexpr std::size_t kMaxFilters = 8;

// The entries in order, up to the first number that is missing, not text or empty.
std::vector<std::u16string> ReadRecentFiles(const SettingsStore& store, RecentList which);
// Writes the first kMaxRecentFiles entries as "File1", "File2", ... and removes the numbers
// behind them, so a list that got shorter does not come back with stale entries.
IoResult WriteRecentFiles(SettingsStore& store, RecentList which, const std::vector<std::u16string>& files);

// The filters "Filter1" to "Filter8", by the same rule.
std::vector<std::u16string> ReadFilters(const SettingsStore& store);

}  // namespace velmark
