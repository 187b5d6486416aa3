#include "platform/Utf.h"

namespace velmark {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

// Decodes one code point at `pos`. Returns the number of bytes consumed (at least 1) and
// sets `valid`. The accepted second-byte ranges follow the well-formed table of Unicode
// (chapter 3), so overlong forms and encoded surrogates stop at the first byte that
// cannot belong to a well-formed sequence: one replacement per maximal invalid prefix.
size_t DecodeUtf8(std::string_view in, size_t pos, char32_t& cp, bool& valid)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(in[i]); };
    const unsigned char lead = byte(pos);
    valid = false;
    if (lead < 0x80) {
        cp = lead;
        valid = true;
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= in.size()) return i;
        const unsigned char next = byte(pos + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (next < lo || next > hi) return i;
        cp = (cp << 6) | (next & 0x3F);
    }
    valid = true;
    return length;
}

// Walks `bytes` sequence by sequence: `valid(cp)` for each well-formed one, `invalid(pos, used)`
// for each maximal invalid prefix (its bytes are bytes[pos] to bytes[pos + used - 1]).
template <class Valid, class Invalid>
void DecodeEach(std::string_view bytes, Valid&& valid, Invalid&& invalid)
{
    size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t cp = 0;
        bool ok = false;
        const size_t used = DecodeUtf8(bytes, pos, cp, ok);
        if (ok)
            valid(cp);
        else
            invalid(pos, used);
        pos += used;
    }
}

// Walks UTF-16 text code point by code point: `point(cp)` for a surrogate pair or any other unit,
// `lone(unit)` for a surrogate without its partner.
template <class Point, class Lone>
void CodePointEach(std::u16string_view text, Point&& point, Lone&& lone)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            point(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            lone(unit);
        } else {
            point(unit);
        }
    }
}

}  // namespace

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    CodePointEach(text, [&](char32_t cp) { AppendUtf8(out, cp); }, [&](char16_t) { AppendUtf8(out, kReplacement); });
    return out;
}

std::u16string FromUtf8(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    DecodeEach(bytes, [&](char32_t cp) { AppendUtf16(out, cp); }, [&](size_t, size_t) { AppendUtf16(out, kReplacement); });
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    bool valid = true;
    DecodeEach(bytes, [](char32_t) {}, [&](size_t, size_t) { valid = false; });
    return valid;
}

size_t Utf8SequenceLength(std::string_view bytes, size_t pos)
{
    char32_t cp = 0;
    bool valid = false;
    const size_t used = DecodeUtf8(bytes, pos, cp, valid);
    return valid ? used : 0;
}

std::u16string PathFromNative(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    // Every byte of an invalid sequence is 0x80 or above.
    DecodeEach(
        bytes, [&](char32_t cp) { AppendUtf16(out, cp); },
        [&](size_t pos, size_t used) {
            for (size_t i = 0; i < used; ++i)
                out += static_cast<char16_t>(0xDC00 | static_cast<unsigned char>(bytes[pos + i]));
        });
    return out;
}

std::string NativeFromPath(std::u16string_view path)
{
    std::string out;
    out.reserve(path.size());
    CodePointEach(
        path, [&](char32_t cp) { AppendUtf8(out, cp); },
        [&](char16_t unit) {
            if (IsEscapedByte(unit))
                out += static_cast<char>(unit & 0xFF);
            else
                AppendUtf8(out, kReplacement);
        });
    return out;
}

}  // namespace velmark
