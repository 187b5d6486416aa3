#pragma once
// Hash of a span of text (an attribute value, a word) in one comparison mode, used to tell equal
// spans apart quickly when pairing attributes and aligning words.
#include <cstdint>
#include <string_view>

namespace velmark {

// a = (a >> 24) + a * 38 + ch and b = b * 23 + ch, both 32-bit from 0, over the span's units;
// modes 1 and 3 skip units up to U+0020, modes 2 and 3 upper-case each unit first.
// Result: a in the low 32 bits, b in the high 32 bits.
uint64_t SpanHash(std::u16string_view span, int mode);

}  // namespace velmark
