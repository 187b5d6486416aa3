#pragma once
// Web and file addresses as documents, external entities and schema locations name them. Every
// part that must tell an address from a path, or read a file address, asks here.

#include <string>
#include <string_view>

namespace velmark {

// The scheme of `address` in lower case ("http" for "HTTP://host/x"): a letter followed by
// letters, digits, "+", "-" or ".", directly followed by "://". Empty when there is none.
std::u16string UrlScheme(std::u16string_view address);

// `address` starts with `scheme` (given in lower case) and "://", the scheme in any case.
bool HasUrlScheme(std::u16string_view address, std::u16string_view scheme);

// An address read over the network: http, https or ftp.
bool IsNetworkUrl(std::u16string_view address);

// Percent escapes decoded ("%41" is "A"); a "%" without two hex digits after it stays as it is.
std::string PercentDecode(std::string_view text);

// The local path of a "file://" address as UTF-8 bytes, percent escapes decoded; the host
// "localhost" is dropped ("file://localhost/a" is "/a"). `url` must start with "file://".
std::string FileUrlPath(std::u16string_view url);

}  // namespace velmark
