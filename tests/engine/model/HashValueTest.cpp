// The fast value and name hashes (all modes and one mode alone) against plain one-unit-at-a-time
// versions of the same formulas.
#include "engine/UpperCase.h"
#include "engine/model/Hashing.h"
#include "engine/model/NameTable.h"
#include "engine/model/XMLNode.h"
#include "engine/model/XMLTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace velmark {
namespace {

// H37 and H19 over the units of `s`, optionally upper-cased and without white space.
uint64_t PlainModeHash(std::u16string_view s, bool upper, bool dropWhiteSpace)
{
    // Both running values start at 0 and wrap at 32 bits.
    uint32_t h37 = 0;
    uint32_t h19 = 0;
    for (char16_t ch : s) {
        // Dropped units take no part in either value, so "a b" and "ab" hash alike in the modes
        // that drop white space.
        if (dropWhiteSpace && IsXmlWhiteSpace(ch))
            continue;
        if (upper)
            ch = UpperCase(ch);
        // Worked example for "ab": h37 is 97 after 'a', then (97 >> 24) + 97*37 + 98 = 3687.
        h37 = (h37 >> 24) + h37 * 37u + ch;
        h19 = h19 * 19u + ch;
    }
    // h19 goes in the high half and h37 in the low half; for "ab" that is 1941 << 32 | 3687.
    return (uint64_t(h19) << 32) | h37;
}

ValueHash PlainHashValue(std::u16string_view s)
{
    ValueHash r;
    // Slot order: 0 as written, 1 without white space, 2 upper-cased, 3 upper-cased without white
    // space.
    r.mode[0] = PlainModeHash(s, false, false);
    r.mode[1] = PlainModeHash(s, false, true);
    r.mode[2] = PlainModeHash(s, true, false);
    r.mode[3] = PlainModeHash(s, true, true);
    // Counted on the original units, so upper-casing never changes the count.
    for (char16_t ch : s)
        r.nonWhiteSpace += !IsXmlWhiteSpace(ch);
    return r;
}

uint32_t PlainNameHash32(std::u16string_view s, bool caseSensitive)
{
    // The running value is kept on 64 bits, so h >> 24 also brings down bits above the low 32.
    // Only the end result is cut to 32 bits.
    uint64_t h = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t ch = caseSensitive ? s[i] : UpperCase(s[i]);
        // The first unit is taken as it is, which equals 0*37 + ch with no shift.
        h = i == 0 ? ch : (h >> 24) + h * 37u + ch;
    }
    return static_cast<uint32_t>(h);
}

uint16_t PlainNameHash16(std::u16string_view s, bool caseSensitive)
{
    uint16_t h = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t ch = caseSensitive ? s[i] : UpperCase(s[i]);
        // Wraps to 16 bits at every step and uses the factor 19 with no shift, unlike the 32-bit
        // name hash.
        h = static_cast<uint16_t>(i == 0 ? ch : h * 19u + ch);
    }
    return h;
}

void ExpectSameHashes(std::u16string_view s)
{
    const ValueHash fast = HashValue(s);
    const ValueHash plain = PlainHashValue(s);
    for (int m = 0; m < kModes; ++m) {
        EXPECT_EQ(fast.mode[m], plain.mode[m]) << "mode " << m;
        // A mode alone must fill only its own slot, leave the other slots at 0, and still count
        // the non-white units.
        const ValueHash one = HashValueInMode(s, m);
        for (int other = 0; other < kModes; ++other)
            EXPECT_EQ(one.mode[other], other == m ? plain.mode[m] : 0u) << "mode " << m << " alone, slot " << other;
        EXPECT_EQ(one.nonWhiteSpace, plain.nonWhiteSpace) << "mode " << m << " alone";
    }
    EXPECT_EQ(fast.nonWhiteSpace, plain.nonWhiteSpace);
    // The name hashes are checked on the same strings, under both case rules.
    EXPECT_EQ(NameHash32(s, true), PlainNameHash32(s, true));
    EXPECT_EQ(NameHash32(s, false), PlainNameHash32(s, false));
    EXPECT_EQ(NameHash16(s, true), PlainNameHash16(s, true));
    EXPECT_EQ(NameHash16(s, false), PlainNameHash16(s, false));
}

std::u16string Repeat(std::u16string_view piece, size_t units)
{
    std::u16string s;
    // Whole pieces are appended until there are at least `units`, then the string is cut to that
    // length. For example, the 4-unit " \t\r\n" repeated to 10007 units takes 2502 pieces (10008
    // units) and drops the final line feed.
    while (s.size() < units)
        s += piece;
    s.resize(units);
    return s;
}

TEST(HashValue, MatchesThePlainFormulaOnEveryKindOfValue)
{
    struct Case {
        const char* why;
        std::u16string value;
    };
    // The short cases put white space, lower case or a changing letter right after a full block of
    // 8 units, or only at the end. The long ones run past many blocks, including a block of white
    // space only.
    const Case cases[] = {
        {"empty", u""},
        {"one lower-case letter", u"a"},
        {"one upper-case letter", u"Z"},
        {"one digit", u"7"},
        {"one space", u" "},
        {"one non-ASCII letter that upper-cases", u"\u00e9"},
        {"one unit that no mode changes", u"\u4e2d"},
        {"words and spaces", u"dune sm\u00f6rg\u00e5s orbit"},
        {"tab, carriage return and line feed", u"a\tb\rc\nd e"},
        {"white space at both ends", u"\r\n  value  \t"},
        {"digits", u"1234567890"},
        {"a date", u"2013-01-01T21:01:19"},
        {"an upper-case id", u"SKU-286835"},
        {"mixed case", u"MiXeD CaSe wOrDs"},
        {"letters next to the ASCII letter ranges", u"@[`{\u007f\u0080AZaz"},
        {"units that only look like white space", u"a\u00a0b\u2009c\u3000d\u000be\u000cf\u0085g"},
        {"units whose low bits are white space", u"I`i\u0109\u0120\u0a09\u200d\u2020"},
        {"Latin-1 and Extended letters that upper-case", u"\u00e0\u00ff\u0101\u0180\u01c6\u1e01"},
        {"Greek, Cyrillic, Armenian and fullwidth letters", u"\u03b1\u03c2\u0436\u0561\u1f00\uff41\uff5a"},
        {"letters whose upper case is not a single unit", u"\u00df\u0149\u1e96\u1f50"},
        {"non-ASCII units upper-casing leaves alone", u"\u00c0\u00d7\u00f7\u0391\u4e2d\u05d0\u2603\uffff"},
        {"micro sign upper-cases into Greek", u"5\u00b5m"},
        {"surrogate pairs", u"\U0001F600 \U00010428x\U00010400"},
        {"a lone surrogate", u"a\xd800 b"},
        {"only white space", u" \t\r\n \t"},
        {"white space only in the last unit after a full block of 8", u"ABCDEFGH "},
        {"lower case only in the last unit after a full block of 8", u"ABCDEFGHi"},
        {"a changing non-ASCII letter only at the end", u"12345678901\u00e9"},
        {"long white space", Repeat(u" \t\r\n", 10007)},
        {"long digits", Repeat(u"0123456789.", 10007)},
        {"long text", Repeat(u"Lorem ipsum d\u00f6lor,\tsit AMET\r\n", 12345)},
        {"long upper-case text with spaces", Repeat(u"LOREM IPSUM 12.5 ", 10240)},
        {"long lower-case text without spaces", Repeat(u"loremipsum\u0436", 10001)},
        {"long text with a white-space-only block", Repeat(u"x", 300) + Repeat(u" ", 600) + Repeat(u"Q", 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ExpectSameHashes(c.value);
    }
}

TEST(HashValue, MatchesThePlainFormulaOnRandomValuesOfEveryLength)
{
    // Lengths cross every run of 4 and 8 units and the 256-unit steps long values go through.
    const char16_t alphabet[] = {u'a', u'z', u'A', u'Z', u'0', u'9', u' ', u'\t', u'\r', u'\n', u'-', u'`',
                                 u'{', u'I', 0x00a0, 0x00e9, 0x00c9, 0x00df, 0x03c9, 0x0436, 0x4e2d,
                                 0xd83d, 0xde00, 0xff41, 0xffff};
    // A fixed seed makes every run check the same strings.
    std::mt19937 random(20240531);
    // The alphabet holds the two halves of a surrogate pair as separate units, so random strings
    // also contain lone and reversed halves.
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<int> flavour(0, 3);
    for (size_t length = 0; length <= 600; ++length) {
        // Kinds: 0 digits and capitals only, 1 no white space, 2 ASCII only, 3 anything.
        const int kind = flavour(random);
        std::u16string s;
        for (size_t i = 0; i < length; ++i) {
            char16_t ch = alphabet[pick(random)];
            // Kind 0 keeps only units from '0' to 'Z'; every other unit becomes '5'.
            if (kind == 0 && !(ch >= u'0' && ch <= u'Z'))
                ch = u'5';
            else if (kind == 1 && IsXmlWhiteSpace(ch))
                ch = u'x';
            else if (kind == 2 && ch >= 0x80)
                ch = u'b';
            s += ch;
        }
        // Length and kind identify the failing string, since its content is random.
        SCOPED_TRACE(testing::Message() << "length " << length << " kind " << kind);
        ExpectSameHashes(s);
    }
}

TEST(HashValue, KnownValuesStayPut)
{
    // A few values worked out by hand from the formula.
    const ValueHash h = HashValue(u"a B");
    EXPECT_EQ(h.mode[0], PlainModeHash(u"a B", false, false));
    // Low half for "ab": 97*37 + 98 = 3687, because the shift adds 0 at this size.
    EXPECT_EQ(static_cast<uint32_t>(HashValue(u"ab").mode[0]), (uint32_t(u'a') * 37u) + u'b');
    // High half for "ab": 97*19 + 98 = 1941.
    EXPECT_EQ(HashValue(u"ab").mode[0] >> 32, uint64_t(u'a') * 19u + u'b');
    // Mode 2 upper-cases first, so "ab" in mode 2 equals "AB" as written.
    EXPECT_EQ(HashValue(u"ab").mode[2], HashValue(u"AB").mode[0]);
    // "a B" has 3 units, one of them a space.
    EXPECT_EQ(h.nonWhiteSpace, 2u);
}

TEST(XMLNodeLayout, PackedFieldsHoldTheirRanges)
{
    XMLNode n;
    EXPECT_EQ(n.groupCount, 0u);
    EXPECT_EQ(n.partnerIsShadow, 0u);
    n.groupCount = XMLTree::kMaxGroups;
    n.partnerIsShadow = 1;
    // Writing either field leaves the other as it was. This is checked with the other field at its
    // largest value and at 0.
    EXPECT_EQ(n.groupCount, XMLTree::kMaxGroups);
    EXPECT_EQ(n.partnerIsShadow, 1u);
    n.partnerIsShadow = 0;
    EXPECT_EQ(n.groupCount, XMLTree::kMaxGroups);
    n.groupCount = 0;
    EXPECT_EQ(n.partnerIsShadow, 0u);
    static_assert(XMLTree::kMaxGroups < (1u << 15), "groupCount keeps 15 bits");
}

}  // namespace
}  // namespace velmark
