/*
 * Checks the address helpers against tables of cases. UrlScheme pulls a lower-cased scheme out of
 * an address, IsNetworkUrl is expected true for http, https and ftp and false for file and any
 * other scheme, and HasUrlScheme matches one named scheme. FileUrlPath turns a file address into a
 * byte path by dropping localhost, undoing percent escapes and writing other characters as UTF-8.
 * Each row carries a reason that SCOPED_TRACE prints when a check in its loop fails.
 */
#include "platform/Url.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(Url, SchemesAndNetworkAddresses)
{
    // An empty scheme in a row means no scheme is recognised at all.
    struct Case {
        const char* why;
        std::u16string address;
        std::u16string scheme;
        bool network;
    };
    const Case cases[] = {
        {"http", u"http://host/a.xml", u"http", true},
        {"https in capitals", u"HTTPS://host/a.xsd", u"https", true},
        {"ftp", u"ftp://host/dir/", u"ftp", true},
        {"file is no network address", u"file:///tmp/a.xml", u"file", false},
        {"other schemes are named but not fetched", u"gopher://host/x", u"gopher", false},
        {"scheme with digits, plus, minus and dot", u"svn+ssh.v-2://h/x", u"svn+ssh.v-2", false},
        {"a scheme starts with a letter", u"2http://host/x", u"", false},
        {"http with more letters is another scheme", u"httpx://host/x", u"httpx", false},
        {"one slash only", u"http:/host/x", u"", false},
        {"Windows drive", u"C:\\dir\\a.xml", u"", false},
        {"relative path", u"dir/a.xml", u"", false},
        {"absolute path holding an address", u"/tmp/http://x", u"", false},
        {"nothing before the separator", u"://host", u"", false},
        {"empty", u"", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(UrlScheme(c.address), c.scheme);
        EXPECT_EQ(IsNetworkUrl(c.address), c.network);
    }
    EXPECT_TRUE(HasUrlScheme(u"FILE://x", u"file"));
    EXPECT_FALSE(HasUrlScheme(u"file:/x", u"file"));
    EXPECT_FALSE(HasUrlScheme(u"files://x", u"file"));
}

TEST(Url, FileAddressesAndPercentEscapes)
{
    struct Case {
        const char* why;
        std::u16string url;
        std::string path;
    };
    // An escape needs exactly two hex digits, in either case. A percent at the end, "%4" or "%zz"
    // stays as written. "%C3%A9" becomes two raw bytes, so an escaped character ends up the same
    // as one written directly and converted to UTF-8.
    const Case cases[] = {
        {"plain", u"file:///tmp/a.xml", "/tmp/a.xml"},
        {"localhost is dropped", u"file://localhost/tmp/a.xml", "/tmp/a.xml"},
        {"escaped space and UTF-8 bytes", u"file:///tmp/my%20caf%C3%A9.xml", "/tmp/my caf\xC3\xA9.xml"},
        {"hex digits in either case", u"file:///a%2fb%2Fc", "/a/b/c"},
        {"a percent without two hex digits stays", u"file:///100%.xml%4", "/100%.xml%4"},
        {"a percent before non-hex stays", u"file:///a%zz", "/a%zz"},
        {"non-ASCII characters as UTF-8", u"file:///\u00E9.xml", "/\xC3\xA9.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FileUrlPath(c.url), c.path);
    }
    // PercentDecode also works on byte strings: "%41%42c%" gives "ABc%", and the trailing lone
    // percent is kept.
    EXPECT_EQ(PercentDecode("%41%42c%"), "ABc%");
}

}  // namespace
}  // namespace velmark
