#pragma once
// Control characters that only version 1.1 of XML allows in a document (as character
// references): U+0001 to U+001F except tab, line feed and carriage return. A result document
// whose texts hold one is declared 1.1.
#include <string_view>

namespace velmark {

constexpr bool IsRestrictedControl(char16_t c) { return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; }

// Whether `text` holds a restricted control character.
bool NeedsVersion11(std::u16string_view text);

}  // namespace velmark
