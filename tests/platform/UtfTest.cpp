/*
 * Tests the conversions between UTF-16 and UTF-8 and the path conversions that keep raw bytes.
 * ToUtf8 turns each lone surrogate into U+FFFD. FromUtf8 replaces each maximal invalid sequence
 * with U+FFFD, and IsValidUtf8 tells valid input from input that needed replacing. PathFromNative
 * instead turns each undecodable byte into its own unit, 0xDC00 plus the byte, so that
 * NativeFromPath can restore it. Seeded random loops check these properties on short byte strings.
 */
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <random>

namespace velmark {
namespace {

TEST(Utf, ValidTextRoundTrips)
{
    // The samples include the empty string, a supplementary character that needs a surrogate pair,
    // and an embedded NUL. The NUL sample is built with an explicit length of 10 because a literal
    // would stop at the NUL.
    const std::u16string samples[] = {
        u"", u"plain ASCII", u"caf\u00E9 \u20AC \uFFFD", u"\U0001F600 emoji", std::u16string(u"nul\0inside", 10),
    };
    for (const auto& text : samples) {
        EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
        EXPECT_TRUE(IsValidUtf8(ToUtf8(text)));
    }
    // Pins exact output: one BMP character gives a two-byte sequence and one supplementary
    // character gives a four-byte sequence.
    EXPECT_EQ(ToUtf8(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Utf, LoneSurrogatesBecomeReplacement)
{
    struct Case {
        const char* why;
        std::u16string in;
        std::string out;
    };
    // A high surrogate pairs only with a low one right after it. In the last row the first D800 is
    // followed by another high surrogate, so it alone becomes EF BF BD, and D83D then pairs with
    // DE00.
    const Case cases[] = {
        {"high alone at the end", u"a\xD800", "a\xEF\xBF\xBD"},
        {"low alone", u"\xDC00" "b", "\xEF\xBF\xBD" "b"},
        {"high followed by non-low", u"\xD800\x0041", "\xEF\xBF\xBD" "A"},
        {"two highs then a low: one bad, one pair", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToUtf8(c.in), c.out);
    }
}

TEST(Utf, InvalidUtf8GivesOneReplacementPerMaximalBadSequence)
{
    struct Case {
        const char* why;
        std::string in;
        std::u16string out;
    };
    // The cases follow the maximal-subpart rule. A cut but otherwise correct prefix such as E2 82
    // gives a single replacement. An overlong lead, an encoded surrogate or a value above U+10FFFF
    // make every byte its own replacement, giving two, three and four.
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"byte never used", "\xFF", u"\uFFFD"},
        {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated in the middle", "\xE2\x82" "A", u"\uFFFD" "A"},
        {"truncated at the end", "x\xF0\x9F\x98", u"x\uFFFD"},
        {"NUL stays", std::string("\0", 1), std::u16string(1, u'\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FromUtf8(c.in), c.out);
        // Only the single-NUL row is valid, so validity is expected exactly for a one-byte string
        // holding zero.
        EXPECT_EQ(IsValidUtf8(c.in), c.in.size() == 1 && c.in[0] == '\0');
    }
}

// Whatever the bytes, decoding gives text that encodes to valid UTF-8, and it gives the
// bytes back exactly when they were valid.
TEST(Utf, RandomBytesNeverBreakTheConversion)
{
    // The fixed seed keeps failures reproducible. Lengths run from 0 to 11, and about three bytes
    // in four come from 80 to FF, so invalid sequences are common.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        const std::string back = ToUtf8(FromUtf8(bytes));
        ASSERT_TRUE(IsValidUtf8(back));
        // Equality after the round trip must match validity. Valid input comes back unchanged,
        // while invalid input must differ because replacements were put in.
        ASSERT_EQ(back == bytes, IsValidUtf8(bytes));
    }
}

// File names are bytes: whatever they are, they come back from UTF-16 unchanged, valid UTF-8
// reads as text, and each undecodable byte is one escape unit.
TEST(Utf, PathsKeepTheirBytes)
{
    struct Case {
        const char* why;
        std::string native;
        std::u16string path;
    };
    // Each byte of a bad sequence gets its own escape unit, even the bytes of a cut sequence that
    // FromUtf8 would merge into one replacement. E9 becomes DCE9.
    const Case cases[] = {
        {"valid text", "caf\xC3\xA9.xml", u"caf\u00E9.xml"},
        {"a Latin-1 byte", "caf\xE9.xml", u"caf\xDCE9.xml"},
        {"a cut sequence and a stray continuation", "\xE2\x82 \x80", u"\xDCE2\xDC82 \xDC80"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PathFromNative(c.native), c.path);
        EXPECT_EQ(NativeFromPath(c.path), c.native);
    }
    // A lone high surrogate, and DC10, whose low byte is under 80 and so never needs escaping, map
    // back to no byte. Both are written as U+FFFD, as ToUtf8 does.
    EXPECT_EQ(NativeFromPath(u"\xD800 \xDC10"), "\xEF\xBF\xBD \xEF\xBF\xBD") << "no byte to give back";
    // Random bytes, about a third of them ASCII, must survive PathFromNative followed by
    // NativeFromPath exactly, valid or not.
    std::mt19937 random(11);
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 12, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
        ASSERT_EQ(NativeFromPath(PathFromNative(bytes)), bytes);
    }
}

}  // namespace
}  // namespace velmark
