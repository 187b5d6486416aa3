#pragma once
// The checks and conversions of the arguments of the exported functions.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmark {

// The longest path CompareXMLA takes, in UTF-16 units.
inline constexpr size_t kMaxAnsiPathUnits = 259;

// The text of a zero-terminated argument; a null argument is empty.
std::u16string_view ArgumentText(const char16_t* argument);

// A path is blank when it is empty or holds no character above U+0020.
bool IsBlankPath(std::u16string_view path);

// Converts one UTF-8 argument of CompareXMLA (null becomes empty). False when the bytes are
// not UTF-8 or give more than kMaxAnsiPathUnits units: such a path would name another file.
bool ConvertAnsiArgument(const char* argument, std::u16string& out);

}  // namespace velmark
