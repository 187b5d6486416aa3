#pragma once
// The file-name patterns of a run, taken from the filter text of the window.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

struct FilterList {
    static constexpr std::size_t kMaxPatterns = 8;
    static constexpr std::size_t kMaxTextLength = 59;

    // In the order of the text; never empty once made by FromText.
    std::vector<std::u16string> patterns;

    // The filter setup: the first kMaxTextLength characters are scanned once. A pattern begins
    // at the first character above U+0020 after the start or after the ";" that ended the
    // previous pattern; a ";" ends it (blanks before the ";" stay part of it); a ";" met while
    // no pattern has begun does nothing. After kMaxPatterns patterns the rest is ignored. No
    // pattern at all gives the single pattern "*.xml".
    static FilterList FromText(std::u16string_view text);

    // True when `name` matches one of the patterns.
    bool Matches(std::u16string_view name) const;
};

// Matches a file name as the folder enumeration of the system does: "*" stands for any run of
// characters, "?" for one character, letter case is ignored (simple Unicode case folding),
// trailing blanks of the pattern do not count, and a name without an extension also matches as
// if it ended in "." (so "*.*" matches every name).
bool MatchesPattern(std::u16string_view pattern, std::u16string_view name);

}  // namespace velmark
