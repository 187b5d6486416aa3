#pragma once
// Conversion between the UTF-16 text used inside every part of the system and the UTF-8
// bytes of the operating system (paths, standard streams, the store file).
//
// Neither direction throws or stops: anything that is not valid input becomes U+FFFD.
// A lone surrogate in UTF-16 gives U+FFFD; in UTF-8 every maximal invalid sequence
// (bad lead byte, missing continuation, overlong form, encoded surrogate, value above
// U+10FFFF) gives one U+FFFD, and decoding goes on with the next byte.

#include <string>
#include <string_view>

namespace velmark {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (FromUtf8 would replace nothing).
bool IsValidUtf8(std::string_view bytes);

}  // namespace velmark
