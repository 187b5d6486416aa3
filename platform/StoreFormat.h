#pragma once
// The text form of the per-user store, made to be read (and, with care, edited) by a person.
// UTF-8, one item per line:
//
//   ; comment (also "#")
//   [Recent\Colors]               a key; the values below belong to it
//   Header_1=dword:13828050       0 .. 4294967295 (on reading also 0x1A2B and -111)
//   FaceName=sz:"Courier New"     text in double quotes
//   "odd name"=sz:""              a name with characters other than A-Z a-z 0-9 _ - . is quoted
//
// In quotes: \\ \" \n \r \t and \uXXXX (one UTF-16 unit, used for other control characters
// and lone surrogates), so every UTF-16 string comes back unchanged. Spaces around "=" and
// at line ends are allowed; lines may end with "\r\n". A key written with no values exists
// but is empty.

#include <string>
#include <string_view>

#include "platform/StoreTree.h"

namespace velmark {

std::string FormatStore(const StoreTree& tree);

// Parses a whole store file into `tree` (replacing its contents). Returns false for
// anything that is not exactly this format (invalid UTF-8, NUL or other control bytes,
// a value before the first key, an unknown type, a number out of range, trailing text)
// and then sets `error` to "line N: reason"; `tree` is left empty.
bool ParseStore(std::string_view bytes, StoreTree& tree, std::string& error);

}  // namespace velmark
