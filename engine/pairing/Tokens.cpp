/*
 * Splits a text into tokens, which are maximal runs of one non-blank character class. Each token
 * carries its offset, its length and a SpanHash in the comparison mode. Blanks only separate
 * tokens and never belong to one.
 */
#include "engine/pairing/Tokens.h"

#include "engine/pairing/SpanHash.h"

#include <xercesc/util/XMLChar.hpp>

#include <algorithm>

namespace velmark {

CharClass ClassOf(char16_t ch)
{
    // U+0000 never occurs in XML text; treating it as a blank keeps tokens out of it.
    if (ch <= u' ')
        return kClassBlank;
    // Above Latin-1, Xerces' XML 1.0 name-character test decides, so characters allowed in XML
    // names count as word characters.
    if (ch > 0xFF)
        return xercesc::XMLChar1_0::isNameChar(ch) ? kClassWord : kClassPunctuation;
    const bool word = (ch >= u'0' && ch <= u'9') || (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')
        || ch == u'_' || ch == 0xB7 || (ch >= 0xC0 && ch != 0xD7 && ch != 0xF7);
    return word ? kClassWord : kClassPunctuation;
}

std::vector<Token> Tokenize(std::u16string_view text, int mode)
{
    std::vector<Token> tokens;
    // Only a capacity hint capped at kMaxTokens: a text like "a-a-" has as many tokens as units.
    tokens.reserve(std::min(kMaxTokens, text.size() / 2 + 1));
    size_t p = 0;
    // Stops once kMaxTokens tokens exist, and the rest of the text is never classified.
    while (p < text.size() && tokens.size() < kMaxTokens) {
        const CharClass cls = ClassOf(text[p]);
        if (cls == kClassBlank) {
            ++p;
            continue;
        }
        const size_t from = p;
        // Example: "a-b c" stops here at offsets 1, 2, 3 and 5, giving tokens a(0,1), -(1,1),
        // b(2,1) and c(4,1).
        while (p < text.size() && ClassOf(text[p]) == cls)
            ++p;
        Token t;
        t.start = static_cast<uint32_t>(from);
        t.length = static_cast<uint32_t>(p - from);
        t.hash = SpanHash(text.substr(from, p - from), mode);
        tokens.push_back(t);
    }
    return tokens;
}

}  // namespace velmark
