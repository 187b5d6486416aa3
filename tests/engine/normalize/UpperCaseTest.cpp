/*
 * Tests UpperCase, the single-unit upper-case mapping, over the blocks it covers, and tests the
 * XML white-space check. A letter whose upper case takes two letters maps to itself, as do letters
 * outside the covered blocks and surrogates. IsXmlWhiteSpace is checked for every unit from 0
 * through 0x3000.
 */
#include "engine/UpperCase.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(UpperCase, MapsLettersOfTheCoveredBlocks)
{
    struct Case {
        const char* why;
        char16_t from;
        char16_t to;
    };
    const Case cases[] = {
        {"ASCII letter", u'a', u'A'},
        {"ASCII upper stays", u'Z', u'Z'},
        {"ASCII digit stays", u'5', u'5'},
        {"Latin-1", u'\u00E9', u'\u00C9'},
        {"y diaeresis goes to Latin Extended-A", u'\u00FF', u'\u0178'},
        {"micro sign goes to Greek", u'\u00B5', u'\u039C'},
        {"sharp s has only a two-letter upper case", u'\u00DF', u'\u00DF'},
        {"Latin Extended-A", u'\u0101', u'\u0100'},
        {"Latin Extended-B", u'\u01CE', u'\u01CD'},
        {"Greek", u'\u03B1', u'\u0391'},
        {"Greek final sigma", u'\u03C2', u'\u03A3'},
        {"Cyrillic", u'\u0436', u'\u0416'},
        {"Cyrillic Supplement-like range of the block", u'\u0451', u'\u0401'},
        {"Armenian", u'\u0561', u'\u0531'},
        {"Latin Extended Additional", u'\u1E01', u'\u1E00'},
        {"Greek Extended", u'\u1F00', u'\u1F08'},
        {"fullwidth Latin", u'\uFF41', u'\uFF21'},
        {"fullwidth z", u'\uFF5A', u'\uFF3A'},
        {"outside the blocks: Georgian stays", u'\u10D0', u'\u10D0'},
        {"outside the blocks: Cherokee small letter stays", u'\uAB70', u'\uAB70'},
        {"outside the blocks: circled letter stays", u'\u24D0', u'\u24D0'},
        {"outside the blocks: Latin Extended-C stays", u'\u2C61', u'\u2C61'},
        {"surrogate stays", char16_t(0xD801), char16_t(0xD801)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Compared as ints so that a failure prints code numbers.
        EXPECT_EQ(static_cast<int>(UpperCase(c.from)), static_cast<int>(c.to));
    }
}

TEST(IsXmlWhiteSpace, ExactlyFourCharacters)
{
    // Only tab, line feed, carriage return and space count; every other unit up to 0x3000 must be
    // rejected.
    for (char16_t ch = 0; ch <= 0x3000; ++ch) {
        const bool want = ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x20;
        EXPECT_EQ(IsXmlWhiteSpace(ch), want) << static_cast<int>(ch);
    }
}

} // namespace
} // namespace velmark
