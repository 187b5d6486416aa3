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

// The length of the well-formed UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes there are
// not one (also when it is cut short by the end of `bytes`).
size_t Utf8SequenceLength(std::string_view bytes, size_t pos);

// File names and paths: the system's bytes, which need not be UTF-8, to UTF-16 and back
// without loss. Well-formed UTF-8 is decoded as usual; every byte of an invalid sequence
// becomes the lone low surrogate U+DC80 to U+DCFF that carries it ("surrogate escape"), and
// NativeFromPath turns such a unit back into its byte. A valid sequence never decodes to a
// lone surrogate, so PathFromNative(NativeFromPath(x)) == x for every byte string x. Other
// lone surrogates (no byte to give back) become U+FFFD.
std::u16string PathFromNative(std::string_view bytes);
std::string NativeFromPath(std::u16string_view path);

// True when `unit` is a surrogate escape of PathFromNative; its byte is (unit & 0xFF).
constexpr bool IsEscapedByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

}  // namespace velmark
