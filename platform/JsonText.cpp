/*
 * Converts UTF-16 text to a quoted UTF-8 JSON string. Runs of harmless characters are copied in
 * one piece, and each character that needs an escape is written out between runs.
 */
#include "platform/JsonText.h"

#include <cstdio>

#include "platform/Utf.h"

namespace velmark {

std::string JsonString(std::u16string_view text)
{
    std::string out = "\"";
    // Start of the current run of unchanged characters; flush converts that run up to `end`.
    size_t plain = 0;
    auto flush = [&](size_t end) {
        if (end > plain)
            out += ToUtf8(text.substr(plain, end - plain));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // A high surrogate followed by a low one is a valid pair and stays in the run, so only a
        // surrogate without its partner reaches the escape below.
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        const bool lone = c >= 0xD800 && c <= 0xDFFF;
        const bool reorders = c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2066 && c <= 0x2069);
        if (c >= 0x20 && c != u'"' && c != u'\\' && !(c >= 0x7F && c <= 0x9F) && !lone && !reorders)
            continue;
        flush(i);
        switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default: {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", unsigned(c));
            out += buffer;
        }
        }
        plain = i + 1;
    }
    flush(text.size());
    return out + "\"";
}

}  // namespace velmark
