#pragma once
// JSON strings as every program of the suite writes them.
#include <string>
#include <string_view>

namespace velmark {

// `text` as a quoted JSON string in UTF-8: quotes and backslashes escaped; control characters,
// the characters that reorder bidirectional text and unpaired surrogates as \uXXXX, so that a
// file name can neither break the document nor disguise itself on a terminal.
std::string JsonString(std::u16string_view text);

}  // namespace velmark
