/*
 * Turns a file's raw bytes into scannable UTF-8 text, splits that text into key-hash and value
 * pairs, and parses numeric values leniently. DecodeSettingsBytes runs first; ScanSettingsLines
 * returns views into the text it is given, so that string must outlive the lines.
 */
#include "settings/SettingsText.h"

#include "platform/Utf.h"
#include "settings/SettingsKeys.h"

namespace velmark {
namespace {

bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.substr(0, prefix.size()) == prefix;
}

// Pairs bytes into units in the given byte order, and an odd trailing byte is dropped. Example:
// bytes 0x41 0x00 read little-endian give the unit 0x0041.
std::u16string Utf16Units(std::string_view bytes, bool bigEndian)
{
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    return units;
}

std::string CutAtZero(std::string text)
{
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.resize(zero);
    return text;
}

}  // namespace

std::string DecodeSettingsBytes(std::string_view bytes)
{
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return CutAtZero(std::string(bytes.substr(3)));
    // Without this a UTF-16 file would end at its first zero byte and apply nothing, silently.
    if (StartsWith(bytes, "\xFF\xFE"))
        return CutAtZero(ToUtf8(Utf16Units(bytes.substr(2), false)));
    if (StartsWith(bytes, "\xFE\xFF"))
        return CutAtZero(ToUtf8(Utf16Units(bytes.substr(2), true)));
    return CutAtZero(std::string(bytes));
}

std::vector<SettingsLine> ScanSettingsLines(std::string_view text)
{
    std::vector<SettingsLine> lines;
    uint32_t hash = 0;
    bool keyEnded = false;
    bool inComment = false;
    size_t valueStart = std::string_view::npos;
    size_t valueEnd = std::string_view::npos;

    // Pushes a line only when it had an "=" and a nonzero key hash, then resets the state for the
    // next line. The value runs to the "#" when one followed the "=", otherwise to the line end.
    auto finishLine = [&](size_t end) {
        if (valueStart != std::string_view::npos && hash != 0) {
            const size_t stop = valueEnd != std::string_view::npos ? valueEnd : end;
            lines.push_back({hash, text.substr(valueStart, stop - valueStart)});
        }
        hash = 0;
        keyEnded = inComment = false;
        valueStart = valueEnd = std::string_view::npos;
    };

    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // With CR LF the line feed ends an empty line, which adds nothing.
            finishLine(i);
        } else if (inComment) {
            continue;
        } else if (c == '#') {
            inComment = keyEnded = true;
            if (valueStart != std::string_view::npos)
                valueEnd = i;
        } else if (c == '=') {
            // A later "=" moves the start again, so "a=b=c" gives the value "c". The value is not
            // trimmed, so "Compare Level = 2 # x" gives " 2 ".
            valueStart = i + 1;
            keyEnded = true;
        } else if (!keyEnded) {
            hash = FoldKeyByte(hash, c);
        }
    }
    finishLine(text.size());
    return lines;
}

uint32_t ParseSettingsNumber(std::string_view value)
{
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || (value[i] >= '\t' && value[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-'))
        negative = value[i++] == '-';
    // Accumulated in 64 bits so the test at each digit fires before any wrap. The early return
    // also skips the negation, so "-99999999999" gives 0xFFFFFFFF too.
    uint64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + static_cast<uint64_t>(value[i] - '0');
        if (number > UINT32_MAX)
            return UINT32_MAX;
    }
    const auto result = static_cast<uint32_t>(number);
    return negative ? 0u - result : result;
}

}  // namespace velmark
