#pragma once
// The text side of the result list, without Qt: how a path is shown (escaped), which part of
// it fits a half of a row, and the search through the rows.

#include "engine/Side.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

// A path as the list shows it: a byte of the file name that was not UTF-8 (an escape unit of
// PathFromNative) as "\xHH", a control character as "\xHH" too (U+0000 to U+001F, U+007F), and
// a backslash as "\\" only when the path holds any of those, so the text stays readable and
// unambiguous. Other text is shown as it is.
std::u16string DisplayPath(std::u16string_view path);
// Where character `position` of `path` lies in DisplayPath(path).
std::size_t DisplayPosition(std::u16string_view path, std::size_t position);

// The path-fitting rule: while text[start..] does not fit (`fits` says), drop a separator
// character at the start, then the run of word characters after it up to the next separator
// (which stays). A separator character is below '0' or between 'Z' and 'a' exclusive. Returns
// the start; text.size() when nothing fits. Ends for any `fits`, since each step drops at least
// one character.
std::size_t FitStart(std::u16string_view text, const std::function<bool(std::u16string_view)>& fits);

// Where `needle` (already in lower case) occurs in `path`, comparing ASCII letters without case.
std::optional<std::size_t> FindIgnoringCase(std::u16string_view path, std::u16string_view needle);

// One search step over rows 0..count-1 (see RowSearch).
struct SearchHit {
    int row = -1;
    int leftPosition = -1;   // -1 when the left path has no match
    int rightPosition = -1;
};

struct SearchRequest {
    std::u16string text;  // as typed; lower-cased here
    bool down = true;
    bool wrap = false;
    int selected = -1;   // -1 when no row is selected
    int lastFound = -1;  // the row last found, -1 when none
};

// The "Find Next" rule. Starts at the selected row (0 when none); when that is the row last
// found it steps once first: down to (index + 1) modulo (count when wrapping, else 2147483647),
// up to index - 1 or, from 0 with wrap, to the last row. Looks for the text in both paths of
// each row; stops at the first row holding it, at a row that does not exist, or when the index
// comes back to the row it started from. Nothing when not found.
std::optional<SearchHit> FindNextRow(const SearchRequest& request, int count,
                                     const std::function<std::u16string_view(int row, Side side)>& path);

}  // namespace velmark
