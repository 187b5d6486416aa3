/*
 * Makes document text safe to print and cuts long values to a window around their first change.
 * EscapeForTerminal scans UTF-16 units and copies runs of harmless characters as UTF-8 in one go.
 * It flushes a run only when a character needs an escape. ShortenValue picks the window and then
 * splits it into differing and plain pieces by the spans.
 */
#include "cli/TerminalText.h"

#include "platform/Utf.h"

#include <algorithm>
#include <cstdio>

namespace velmark {
namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Characters that move the cursor, switch modes or reorder text when printed.
bool Unsafe(char32_t c)
{
    // Lone surrogates land here because a well-formed pair is skipped before this test is reached.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFE || c == 0xFFFF
        || (c >= 0xD800 && c <= 0xDFFF);
}

void AppendEscape(std::string& out, char32_t c)
{
    char buffer[16];
    switch (c) {
    case u'\t': out += "\\t"; return;
    case u'\n': out += "\\n"; return;
    case u'\r': out += "\\r"; return;
    default: break;
    }
    if (c < 0x80)
        std::snprintf(buffer, sizeof buffer, "\\x%02x", unsigned(c));
    else
        std::snprintf(buffer, sizeof buffer, "\\u{%x}", unsigned(c));
    out += buffer;
}

}  // namespace

std::string EscapeForTerminal(std::u16string_view text, Escaping escaping)
{
    const bool quote = escaping == Escaping::QuotedValue;
    const bool message = escaping == Escaping::Message;
    std::string out;
    out.reserve(text.size());
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        if (end > plainStart)
            out += ToUtf8(text.substr(plainStart, end - plainStart));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A well-formed surrogate pair stays in the plain run as one character.
        if (IsHigh(c) && i + 1 < text.size() && IsLow(text[i + 1])) {
            ++i;
            continue;
        }
        // A Message keeps its backslashes, and only a QuotedValue escapes the double quote.
        if (!Unsafe(c) && !(c == u'\\' && !message) && !(quote && c == u'"'))
            continue;
        // Messages keep line breaks and tabs, but a carriage return is still escaped.
        if (message && (c == u'\n' || c == u'\t'))
            continue;
        flush(i);
        if (c == u'\\' || c == u'"') {
            out += '\\';
            out += char(c);
        } else {
            AppendEscape(out, c);
        }
        plainStart = i + 1;
    }
    flush(text.size());
    return out;
}

std::string SafeMessageText(std::string_view utf8)
{
    return EscapeForTerminal(FromUtf8(utf8), Escaping::Message);
}

ShownValue ShortenValue(std::u16string_view value, const Spans& spans, size_t width)
{
    ShownValue shown;
    size_t begin = 0, end = value.size();
    if (value.size() > width) {
        // Worked example: a value of 100 units with width 64 and a first span at 50. The lead is
        // min(16, 16) = 16, so begin is 34, which stays under 100 - 64 = 36. The end is 98, so
        // both cutBefore and cutAfter are set.
        const size_t first = spans.empty() ? 0 : std::min<size_t>(spans.front().first, value.size());
        const size_t lead = std::min<size_t>(width / 4, 16);
        begin = first > lead ? first - lead : 0;
        begin = std::min(begin, value.size() - width);
        end = begin + width;
        // The window never starts or ends inside a surrogate pair. Moving end past a low half can
        // make the window one unit wider than width.
        if (begin > 0 && IsLow(value[begin]))
            ++begin;
        if (end < value.size() && IsLow(value[end]))
            ++end;
        shown.cutBefore = begin > 0;
        shown.cutAfter = end < value.size();
    }
    size_t at = begin;
    for (const auto& [start, length] : spans) {
        const size_t from = std::max<size_t>(start, at);
        const size_t to = std::min<size_t>(size_t(start) + length, end);
        // Spans wholly outside the window are skipped. Overlap with an earlier piece is trimmed
        // because from never falls below at.
        if (from >= to)
            continue;
        if (from > at)
            shown.pieces.push_back({value.substr(at, from - at), false});
        shown.pieces.push_back({value.substr(from, to - from), true});
        at = to;
    }
    if (at < end)
        shown.pieces.push_back({value.substr(at, end - at), false});
    return shown;
}

}  // namespace velmark
