/*
 * Tests NormalizeNumber, which reads a number written with grouping, decimal separators, signs and
 * exponents. It produces a canonical scientific form: an optional minus sign, one leading digit, a
 * point, the remaining digits, then E and the exponent. Check runs one case and compares the form
 * as text, or expects no value when want is nullptr. The cases also fix how decimal places and
 * significant figures cut digits, and where the output capacity ends.
 */
#include "engine/normalize/NormalizeNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace velmark {
namespace {

struct Case {
    const char* why;
    std::u16string_view text;
    // -1 keeps every decimal place; 0 and above cut the digits after the decimal point.
    int decimalPlaces;
    // 0 keeps every figure; per the cases below, 1 does not cut either.
    unsigned significantFigures;
    const char16_t* want; // nullptr: not a number
};

std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

void Check(const Case& c)
{
    SCOPED_TRACE(c.why);
    const auto got = NormalizeNumber(c.text, c.decimalPlaces, c.significantFigures);
    if (c.want == nullptr) {
        EXPECT_FALSE(got.has_value()) << Narrow(got->View());
        return;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(Narrow(got->View()), Narrow(c.want));
}

TEST(NormalizeNumber, Forms)
{
    // In these cases a single comma or point is always decimal, even in 1,234; with several
    // separators the last one is decimal and the others group by three. Decimal places cut without
    // rounding: 123.45 to one place is 123.4, written 1.234E2. Zero is always 0.0E0, without a
    // sign.
    const Case cases[] = {
        {"decimal point after three digits", u"123.45", -1, 0, u"1.2345E2"},
        {"leading and trailing zeros", u"0.0120", -1, 0, u"1.2E-2"},
        {"negative integer", u"-5", -1, 0, u"-5.0E0"},
        {"comma groups", u"1,234,567", -1, 0, u"1.234567E6"},
        {"exponent", u"1e3", -1, 0, u"1.0E3"},
        {"upper-case exponent equals lower-case", u"1E3", -1, 0, u"1.0E3"},
        {"trailing zero dropped", u"12.30", -1, 0, u"1.23E1"},
        {"single comma is decimal", u"1,5", -1, 0, u"1.5E0"},
        {"dot groups, comma decimal", u"1.234,5", -1, 0, u"1.2345E3"},
        {"comma groups, dot decimal", u"1,234.5", -1, 0, u"1.2345E3"},
        {"single comma after three digits is decimal", u"1,234", -1, 0, u"1.234E0"},
        {"separator after four digits is decimal", u"1234,5", -1, 0, u"1.2345E3"},
        {"all zeros", u"000", -1, 0, u"0.0E0"},
        {"negative zero has no sign", u"-0", -1, 0, u"0.0E0"},
        {"zero with decimals", u"0.000", -1, 0, u"0.0E0"},
        {"zero mantissa with exponent", u"0e5", -1, 0, u"0.0E0"},
        {"space inside is ignored", u"12 345", -1, 0, u"1.2345E4"},
        {"leading and trailing spaces", u"  42 ", -1, 0, u"4.2E1"},
        {"explicit plus", u"+7", -1, 0, u"7.0E0"},
        {"leading separator", u".5", -1, 0, u"5.0E-1"},
        {"negative exponent", u"2.5e-3", -1, 0, u"2.5E-3"},
        {"exponent sign plus", u"2.5E+3", -1, 0, u"2.5E3"},
        {"exponent adds to position", u"123.4e-2", -1, 0, u"1.234E0"},
        {"decimal places 1", u"123.45", 1, 0, u"1.234E2"},
        {"decimal places 0 of a fraction", u"0.4", 0, 0, u"0.0E0"},
        {"decimal places 0 cuts, not rounds", u"1.9", 0, 0, u"1.0E0"},
        {"decimal places cut to zero drop the sign", u"-0.04", 1, 0, u"0.0E0"},
        {"decimal places keep a negative value", u"-1.29", 1, 0, u"-1.2E0"},
        {"decimal places beyond the digits", u"1.5", 5, 0, u"1.5E0"},
        {"significant figures 3", u"123.45", -1, 3, u"1.23E2"},
        {"significant figures 1 is not used", u"123.45", -1, 1, u"1.2345E2"},
        {"decimal places win over significant figures", u"123.45", 1, 2, u"1.234E2"},
        {"trailing zeros beyond capacity still fit",
         u"1000000000000000000000000000000000000000000000000000000", -1, 0, u"1.0E54"},
        {"long digits cut by significant figures fit",
         u"1.234567890123456789012345678901234567890123456789", -1, 4, u"1.234E0"},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(NormalizeNumber, NotNumbers)
{
    // Group separators only take groups of three digits, a sign only stands in front or right
    // after the exponent marker, and a decimal separator needs a digit after it.
    const Case cases[] = {
        {"empty", u"", -1, 0, nullptr},
        {"spaces only", u"   ", -1, 0, nullptr},
        {"tab inside", u"12\t3", -1, 0, nullptr},
        {"line break inside", u"12\n3", -1, 0, nullptr},
        {"letters", u"12a", -1, 0, nullptr},
        {"two signs", u"+-5", -1, 0, nullptr},
        {"sign after digits without marker", u"5-3", -1, 0, nullptr},
        {"exponent sign not right after marker", u"1e3-", -1, 0, nullptr},
        {"marker without digits before", u"e5", -1, 0, nullptr},
        {"two markers", u"1e2e3", -1, 0, nullptr},
        {"marker without exponent digits", u"1e", -1, 0, nullptr},
        {"separator in exponent", u"1e2.5", -1, 0, nullptr},
        {"two leading separators", u"..5", -1, 0, nullptr},
        {"group of two digits", u"1,23,456", -1, 0, nullptr},
        {"separator after decimal", u"1234.5.6", -1, 0, nullptr},
        {"no digit after decimal", u"5.", -1, 0, nullptr},
        {"separator only", u".", -1, 0, nullptr},
        {"sign only", u"-", -1, 0, nullptr},
        {"other sign", u"$5", -1, 0, nullptr},
        {"too many significant digits for the form",
         u"1.234567890123456789012345678901234567890123456789", -1, 0, nullptr},
        {"written exponent out of range", u"1e12345678901", -1, 0, nullptr},
    };
    for (const Case& c : cases)
        Check(c);
}

TEST(NormalizeNumber, ValuesThatDifferBeyondKeptPlacesAreEqual)
{
    // Cut to one decimal place, 1.24 and 1.29 both become 1.2, so their forms match; uncut they
    // differ.
    const auto a = NormalizeNumber(u"1.24", 1, 0);
    const auto b = NormalizeNumber(u"1.29", 1, 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->View(), b->View());
    EXPECT_NE(NormalizeNumber(u"1.24", -1, 0)->View(), NormalizeNumber(u"1.29", -1, 0)->View());
}

TEST(NormalizeNumber, LongestFormFitsExactly)
{
    // "-" + 40 digits + "." + "E" + "-12" is 46 units; one more digit reaches the capacity.
    std::u16string digits = u"-0.";
    digits += std::u16string(10, u'0');
    digits += std::u16string(41, u'7');
    const auto got = NormalizeNumber(digits, -1, 0);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->Size(), NormalizedNumber::kCapacity);
    EXPECT_EQ(got->View().substr(got->Size() - 4), u"E-11");
    // A 42nd seven would make 48 units, past the capacity, so no value is returned.
    digits += u'7';
    EXPECT_FALSE(NormalizeNumber(digits, -1, 0).has_value());
}

} // namespace
} // namespace velmark
