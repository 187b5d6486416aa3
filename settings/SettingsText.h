#pragma once
// The text of a settings or list file as the reader sees it, and its lines.
//
// A file is 8-bit text in the system code page (UTF-8). A zero byte ends the text. A leading UTF-8
// byte-order mark is dropped, and a file that starts with a UTF-16 byte-order mark (either byte
// order) is converted to UTF-8 first, so such files read like plain ones.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

// The scannable text of a file's bytes: byte-order mark handled as above, cut at the first zero.
std::string DecodeSettingsBytes(std::string_view bytes);

// One line that assigns a value: its KeyHash and the text after the last "=" before any "#".
struct SettingsLine {
    uint32_t hash = 0;
    std::string_view value;  // points into the scanned text
};

// The assigning lines of `text`, in file order. Lines end at a carriage return or a line feed (the
// last line needs neither); "#" starts a comment that runs to the end of the line; a line without
// "=" before its comment, or whose key hashes to 0, assigns nothing.
std::vector<SettingsLine> ScanSettingsLines(std::string_view text);

// A numeric value: leading blanks and one sign allowed, digits up to the first non-digit, no digits
// give 0; a minus sign gives the 32-bit two's complement ("-1" is 0xFFFFFFFF); a number beyond
// 32 bits gives 0xFFFFFFFF whatever its sign.
uint32_t ParseSettingsNumber(std::string_view value);

}  // namespace velmark
