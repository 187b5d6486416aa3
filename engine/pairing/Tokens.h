#pragma once
// Words of a text for word-by-word differences. A token is a maximal run of characters of one
// non-blank class, so "a-b c" gives the tokens a, -, b and c.
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmark {

// Character classes of tokens.
enum CharClass : uint8_t {
    kClassBlank = 0,        // U+0000 to U+0020
    kClassPunctuation = 1,  // everything that is neither blank nor a word character
    kClassWord = 2,         // up to U+00FF: 0-9, A-Z, a-z, "_", U+00B7, U+00C0-U+00FF but not
                            // U+00D7 and U+00F7; above U+00FF: XML name characters
};
CharClass ClassOf(char16_t ch);

struct Token {
    uint64_t hash = 0;   // SpanHash of the token in the comparison mode
    uint32_t start = 0;  // offset in the text, UTF-16 units
    uint32_t length = 0;
    uint8_t matched = 0;  // the alignment found it common with a token of the other text

    // Equal tokens have equal length and hash.
    bool SameAs(const Token& other) const { return length == other.length && hash == other.hash; }
};

// At most kMaxTokens tokens per text; the text after the last one taken is not looked at, so
// differences there are not shown.
inline constexpr size_t kMaxTokens = 4096;

// The tokens of `text` in order, hashed with SpanHash in `mode`.
std::vector<Token> Tokenize(std::u16string_view text, int mode);

}  // namespace velmark
