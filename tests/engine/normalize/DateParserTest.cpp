/*
 * Tests the date parser, which turns text into a day-count double: whole days from 1899-12-30 plus
 * the fraction of the day. The local helper At builds expected values in the same arithmetic, and
 * ExpectDates runs a table of cases under one numeric date order. The tests cover the accepted
 * forms, the locale order of numeric dates, and the flags that keep only the date or only the
 * time. They also cover rejected texts, the bit-pattern result of NormalizeDateValue and how
 * locale names map to an order.
 */
#include "engine/normalize/DateParser.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace velmark {
namespace {

// Day number of 2024-03-12, shared by most cases.
constexpr std::int64_t kDay20240312 = 45363;

// The automation value of a day and a time of day, in the same arithmetic as the parser.
double At(std::int64_t day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0)
{
    // Milliseconds since midnight, with 64-bit arithmetic from the multiplication by 1000 on;
    // 10:30:15.250 gives 37815 * 1000 + 250 = 37815250.
    const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * std::int64_t{1000} + millisecond;
    const double fraction = static_cast<double>(ms) / 86'400'000;
    // For a negative day the time is subtracted, so 1899-12-29 06:00 is -1 - 0.25 = -1.25, not
    // -0.75.
    return day >= 0 ? static_cast<double>(day) + fraction : static_cast<double>(day) - fraction;
}

// Converts each UTF-16 unit to a char, which reads right for ASCII; it serves trace messages.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

struct Case {
    const char* why;
    std::u16string_view text;
    double want;
};

// ASSERT_TRUE returns from this helper, so the first text that fails to parse ends the remaining
// cases of this call; the trace names that case.
void ExpectDates(const Case* begin, const Case* end, DateOrder order, unsigned flags = 0)
{
    const DateParser parser(order);
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->why) + ": " + Narrow(c->text));
        // flags defaults to 0, so both the date and the time are kept.
        const auto got = parser.Parse(c->text, flags);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c->want);
    }
}

TEST(DateParser, AcceptedForms)
{
    // Offsets are subtracted to reach UTC: 10:30 at +01:00 is 9:30, at -02:30 is 13:00. The
    // fraction .2509 keeps 250 ms, a cut, not a rounding. Two-digit year 29 still maps to 2029,
    // while 30 maps to 1930.
    const Case cases[] = {
        {"ISO date", u"2024-03-12", At(kDay20240312)},
        {"ISO date and time with T", u"2024-03-12T10:30", At(kDay20240312, 10, 30)},
        {"ISO with space and seconds", u"2024-03-12 10:30:15", At(kDay20240312, 10, 30, 15)},
        {"ISO fraction kept to the millisecond", u"2024-03-12T10:30:15.2509",
         At(kDay20240312, 10, 30, 15, 250)},
        {"ISO Z is UTC", u"2024-03-12T10:30:00Z", At(kDay20240312, 10, 30)},
        {"ISO offset converts to UTC", u"2024-03-12T10:30+01:00", At(kDay20240312, 9, 30)},
        {"ISO offset without colon", u"2024-03-12T10:30-0230", At(kDay20240312, 13, 0)},
        {"ISO offset hours only", u"2024-03-12T10:30+05", At(kDay20240312, 5, 30)},
        {"offset moves the time to the previous day", u"2024-03-12T00:30+01:00",
         At(kDay20240312 - 1, 23, 30)},
        {"zone on a date alone is ignored", u"2024-03-12+05:00", At(kDay20240312)},
        {"year first with slashes, short fields", u"2024/3/12", At(kDay20240312)},
        {"leap day", u"2024-02-29", At(45351)},
        {"month first numeric", u"3/12/2024", At(kDay20240312)},
        {"month first with dashes and 12-hour time", u"03-12-2024 10:30 PM",
         At(kDay20240312, 22, 30)},
        {"two-digit year 24 is 2024", u"3.12.24", At(kDay20240312)},
        {"two-digit year 29 is 2029", u"1/1/29", At(47119)},
        {"two-digit year 30 is 1930", u"1/1/30", At(10959)},
        {"day and month name", u"12 March 2024", At(kDay20240312)},
        {"day and abbreviation with dashes", u"12-Mar-2024", At(kDay20240312)},
        {"abbreviation with a point", u"12 Mar. 2024", At(kDay20240312)},
        {"month name first with comma", u"Mar 12, 2024", At(kDay20240312)},
        {"month name first without comma, any case", u"MARCH 12 2024", At(kDay20240312)},
        {"Sept", u"Sept 1, 2024", At(45536)},
        {"month name and time with seconds", u"March 12 2024 23:59:59",
         At(kDay20240312, 23, 59, 59)},
        {"12 AM is midnight", u"2024-03-12 12:00 AM", At(kDay20240312)},
        {"12 PM is noon", u"2024-03-12 12:00PM", At(kDay20240312, 12)},
        {"hour with AM/PM only", u"2024-03-12 7 pm", At(kDay20240312, 19)},
        {"surrounding white space", u"\n  2024-03-12\t", At(kDay20240312)},
        {"time alone, 24-hour", u"18:45:30", At(0, 18, 45, 30)},
        {"time alone, 12-hour", u"6:45 PM", At(0, 18, 45)},
        {"before 1899-12-30: negative day, time subtracted", u"1899-12-29 06:00", -1.25},
        {"earliest year", u"0100-01-01", At(-657434)},
        {"latest year", u"9999-12-31", At(2958465)},
    };
    // Under MonthFirst, 3/12/2024 is March 12.
    ExpectDates(std::begin(cases), std::end(cases), DateOrder::MonthFirst);
}

TEST(DateParser, NumericDatesFollowTheLocaleOrder)
{
    // 04/03/2024 is day 45385 (April 3) when the month comes first and 45355 (March 4) when the
    // day does, 30 days apart.
    const Case monthFirst[] = {{"month first: April 3", u"04/03/2024", At(45385)}};
    const Case dayFirst[] = {
        {"day first: March 4", u"04/03/2024", At(45355)},
        {"day first with dots", u"12.03.2024 10:30", At(kDay20240312, 10, 30)},
        {"year first is the same in every order", u"2024.03.12", At(kDay20240312)},
        {"month names are the same in every order", u"Mar 12, 2024", At(kDay20240312)},
    };
    ExpectDates(std::begin(monthFirst), std::end(monthFirst), DateOrder::MonthFirst);
    ExpectDates(std::begin(dayFirst), std::end(dayFirst), DateOrder::DayFirst);
}

TEST(DateParser, FlagsKeepTheDateOrTheTime)
{
    const DateParser parser(DateOrder::MonthFirst);
    // 18:00 is 0.75 of a day; DateOnly drops it and TimeOnly keeps only it.
    EXPECT_EQ(parser.Parse(u"2024-03-12T18:00", 0), At(kDay20240312, 18));
    EXPECT_EQ(parser.Parse(u"2024-03-12T18:00", DateFlagDateOnly), At(kDay20240312));
    EXPECT_EQ(parser.Parse(u"2024-03-12T18:00", DateFlagTimeOnly), 0.75);
    // A time alone has day 0, so DateOnly leaves 0.0.
    EXPECT_EQ(parser.Parse(u"18:00:00", DateFlagDateOnly), 0.0);
    // Before day 0 the flags split -1.25 into the day -1 and the time 0.25, not into -2 and 0.75.
    EXPECT_EQ(parser.Parse(u"1899-12-29 06:00", DateFlagDateOnly), -1.0);
    EXPECT_EQ(parser.Parse(u"1899-12-29 06:00", DateFlagTimeOnly), 0.25);
}

TEST(DateParser, RejectsWhatIsNoDate)
{
    // Hours run 0 to 23 (24:00 fails too), a bare hour needs AM or PM, and T, Z and offsets belong
    // to the year-first ISO form only.
    const std::u16string_view rejects[] = {
        u"2024-02-30",         // February 30
        u"2023-02-29",         // no leap year
        u"2024-13-01",         // month 13
        u"13/12/2024",         // month 13 when the month comes first
        u"2024-03-12 25:00",   // hour 25
        u"2024-03-12 24:00",   // hour 24
        u"2024-03-12 10:60",   // minute 60
        u"2024-03-12 10:30:60", // second 60
        u"2024-03-12 13:00 PM", // 13 PM
        u"2024-03-12 0:30 AM", // hour 0 on a 12-hour clock
        u"2024-03-12 10",      // hour without minutes and without AM/PM
        u"2024-03-12T10:30+24:00", // offset hour out of range
        u"3/12/2024T10:30",    // T only in ISO form
        u"3/12/2024 10:30Z",   // offsets only in ISO form
        u"2024-03/12",         // mixed separators
        u"3/12",               // no year
        u"3/12/202",           // three-digit year
        u"0099-12-31",         // year before 100
        u"12 Marc 2024",       // not a month name
        u"12 Mär 2024",        // not an English month name
        u"12 Aprıl 2024",      // dotless i is no ASCII letter
        u"Mar 12, 2024 later", // trailing words
        u"123456",             // a number
        u"1.5e10",             // a number
        u"1,234,567",          // a number
        u"1.234.567",          // grouped number, not a date
        u"",                   // empty
    };
    const DateParser parser(DateOrder::MonthFirst);
    for (std::u16string_view text : rejects) {
        SCOPED_TRACE(Narrow(text));
        EXPECT_FALSE(parser.Parse(text, 0).has_value());
    }
}

TEST(NormalizeDateValue, BitPatternOfEqualDatesIsEqual)
{
    // Three spellings of 22:30 UTC on the same day: ISO, month-first with a 12-hour clock, and
    // 23:30 at +01:00.
    const auto iso = NormalizeDateValue(u"2024-03-12T22:30:00", 0, DateOrder::MonthFirst);
    const auto us = NormalizeDateValue(u"3/12/2024 10:30 PM", 0, DateOrder::MonthFirst);
    const auto zoned = NormalizeDateValue(u"2024-03-12T23:30+01:00", 0, DateOrder::MonthFirst);
    ASSERT_TRUE(iso && us && zoned);
    // NormalizeDateValue returns the raw bits of the parsed double, so equal dates give equal
    // 64-bit values.
    EXPECT_EQ(*iso, std::bit_cast<std::uint64_t>(At(kDay20240312, 22, 30)));
    EXPECT_EQ(*us, *iso);
    EXPECT_EQ(*zoned, *iso);
}

TEST(NormalizeDateValue, FiveUnitsAreNeverTried)
{
    // The parser accepts "10:30", five units long, yet NormalizeDateValue returns nothing for it;
    // six-unit texts such as "10:30 " and "1/2/34" go through.
    EXPECT_TRUE(DateParser(DateOrder::MonthFirst).Parse(u"10:30", 0).has_value());
    EXPECT_FALSE(NormalizeDateValue(u"10:30", 0, DateOrder::MonthFirst).has_value());
    EXPECT_TRUE(NormalizeDateValue(u"10:30 ", 0, DateOrder::MonthFirst).has_value());
    EXPECT_TRUE(NormalizeDateValue(u"1/2/34", 0, DateOrder::MonthFirst).has_value());
}

TEST(DateOrderOfLocale, MonthFirstOnlyForUsAndC)
{
    struct LocaleCase {
        const char* name;
        DateOrder want;
    };
    // Empty, C, C.UTF-8, POSIX and en_US with or without an encoding give MonthFirst; every other
    // name here, even plain "en", gives DayFirst.
    const LocaleCase cases[] = {
        {"", DateOrder::MonthFirst},          {"C", DateOrder::MonthFirst},
        {"C.UTF-8", DateOrder::MonthFirst},   {"POSIX", DateOrder::MonthFirst},
        {"en_US", DateOrder::MonthFirst},     {"en_US.UTF-8", DateOrder::MonthFirst},
        {"en_GB.UTF-8", DateOrder::DayFirst}, {"de_DE@euro", DateOrder::DayFirst},
        {"en", DateOrder::DayFirst},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DateOrderOfLocale(c.name), c.want);
    }
}

} // namespace
} // namespace velmark
