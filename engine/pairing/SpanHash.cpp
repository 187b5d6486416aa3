/*
 * Hashes a UTF-16 span as two independent 32-bit rolling sums packed into 64 bits, so two spans
 * hash equal only when both sums agree.
 */
#include "engine/pairing/SpanHash.h"

#include "engine/UpperCase.h"

namespace velmark {

uint64_t SpanHash(std::u16string_view span, int mode)
{
    const bool skipBlanks = (mode & 1) != 0;
    const bool upper = (mode & 2) != 0;
    uint32_t a = 0;
    uint32_t b = 0;
    for (char16_t ch : span) {
        if (skipBlanks && ch <= u' ')
            continue;
        if (upper)
            ch = UpperCase(ch);
        // Unsigned arithmetic wraps modulo 2^32; adding a >> 24 mixes the high byte back in, so
        // early units keep their effect.
        a = (a >> 24) + a * 38u + ch;
        b = b * 23u + ch;
    }
    return (static_cast<uint64_t>(b) << 32) | a;
}

}  // namespace velmark
