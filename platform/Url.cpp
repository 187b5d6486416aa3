#include "platform/Url.h"

#include "platform/Utf.h"

namespace velmark {
namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

bool IsSchemeUnit(char16_t c)
{
    return IsLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

}  // namespace

std::u16string UrlScheme(std::u16string_view address)
{
    // The first "://" ends the scheme; an empty scheme, or one not starting with a letter, gives
    // none.
    const size_t end = address.find(u"://");
    if (end == std::u16string_view::npos || end == 0 || !IsLetter(address[0]))
        return {};
    std::u16string scheme;
    scheme.reserve(end);
    for (size_t i = 0; i < end; ++i) {
        if (!IsSchemeUnit(address[i]))
            return {};
        scheme.push_back(Lower(address[i]));
    }
    return scheme;
}

bool HasUrlScheme(std::u16string_view address, std::u16string_view scheme)
{
    // The length test comes first so substr never starts past the end: "http" needs at least 7
    // units. Only the address side is lowered, which is why `scheme` must be given in lower case.
    if (address.size() < scheme.size() + 3 || address.substr(scheme.size(), 3) != u"://")
        return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (Lower(address[i]) != scheme[i])
            return false;
    return true;
}

bool IsNetworkUrl(std::u16string_view address)
{
    return HasUrlScheme(address, u"http") || HasUrlScheme(address, u"https") || HasUrlScheme(address, u"ftp");
}

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The test i + 2 < size means both digits exist: for "%41", i is 0 and the size is 3, so
        // the test holds. A trailing "%4" stays literal. "%00" gives a zero byte.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string FileUrlPath(std::u16string_view url)
{
    std::u16string_view rest = url.substr(7);
    if (rest.substr(0, 9) == u"localhost")
        rest.remove_prefix(9);
    return PercentDecode(ToUtf8(rest));
}

}  // namespace velmark
