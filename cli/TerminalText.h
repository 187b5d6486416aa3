#pragma once
// Text of documents made safe for a terminal, and long values shortened around their changes.
#include "cli/Differences.h"

#include <string>
#include <string_view>

namespace velmark {

// UTF-8 in which nothing can drive a terminal: tab, line feed and carriage return become \t, \n
// and \r; every other control character (C0, DEL, C1), the bidirectional formatting characters,
// non-characters and unpaired surrogates become \x1b or \u{202e}; a backslash becomes \\ and,
// for a quoted value, a double quote \". A message keeps its line breaks, tabs and backslashes.
enum class Escaping { Plain, QuotedValue, Message };
std::string EscapeForTerminal(std::u16string_view text, Escaping escaping = Escaping::Plain);

// The library's messages (UTF-8) as a terminal should receive them: EscapeForTerminal as a
// message.
std::string SafeMessageText(std::string_view utf8);

// One piece of a shown value: differing or not.
struct ValuePiece {
    std::u16string_view text;
    bool differs = false;
};

// The pieces of `value` to show: the whole value when it has at most `width` units, else a window
// of `width` units that starts a little before the first differing span, with "..." for what is
// left out on either side (`cutBefore`, `cutAfter`). A surrogate pair is never cut.
struct ShownValue {
    bool cutBefore = false;
    bool cutAfter = false;
    std::vector<ValuePiece> pieces;
};
ShownValue ShortenValue(std::u16string_view value, const Spans& spans, size_t width = 64);

}  // namespace velmark
