#pragma once
// Helpers of the encoding tests: readable bytes and units, and records made from names.

#include "platform/Encoding.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace velmark::test {

// "41 80 " for the bytes 41 80: a failed comparison shows every byte.
inline std::string Hex(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
        out += ' ';
    }
    return out;
}

// "0041 20AC " for the units of "A€".
inline std::string Units(std::u16string_view text)
{
    std::string out;
    char buffer[8];
    for (char16_t unit : text) {
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(unit));
        out += buffer;
    }
    return out;
}

inline Encoding Record(std::u16string_view name, std::uint32_t lineEnd = Encoding::kCrLf)
{
    Encoding record = Encoding::FromName(name);
    record.lineEnd = lineEnd;
    return record;
}

}  // namespace velmark::test
