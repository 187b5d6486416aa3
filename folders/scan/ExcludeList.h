#pragma once
// The names a run leaves out, taken from the exclude field of the window: patterns separated by
// ";" (blanks around them do not count), matched as the filter matches ("*", "?", letter case
// ignored) against the name of each file and folder. A pattern ending in "/" leaves out folders
// only ("build/"); the others files and folders alike (".git", "*.bak"). Empty: nothing is left
// out.

#include <string>
#include <string_view>
#include <vector>

namespace velmark {

struct ExcludeList {
    static constexpr std::size_t kMaxTextLength = 259;

    std::vector<std::u16string> patterns;  // without the "/" of folder patterns
    std::vector<bool> foldersOnly;         // by pattern

    static ExcludeList FromText(std::u16string_view text);
    bool Empty() const { return patterns.empty(); }
    bool Excludes(std::u16string_view name, bool folder) const;
};

}  // namespace velmark
