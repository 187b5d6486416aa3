#pragma once

// Recognition of dates and times written in values, so that differently written but equal
// dates hash alike.
//
// The value of a date is the automation date: days since 1899-12-30 as a double, the fraction
// being the time of day. Days before 1899-12-30 keep the automation convention: a negative
// integer part with the time of day as a positive fraction subtracted from it, so
// 1899-12-29 06:00 is -1.25 (not -0.75).
//
// Accepted forms (spaces around the text and of any number between parts; letters of month
// names, "T", "Z", "AM" and "PM" in either case):
// - ISO 8601: 2024-03-12, 2024-03-12T10:30, 2024-03-12 10:30:15, 2024-03-12T10:30:15.250Z,
//   2024-03-12T10:30+01:00 (offsets also as +0100 or +01). An offset converts the time to UTC,
//   so equal instants written in different zones are equal; a time without an offset is taken
//   as written. An offset after a date without time ("2024-03-12Z") is allowed and ignored.
// - Year first with "/" or "." as well: 2024/3/12, 2024.03.12.
// - Numeric dates with "/", "-" or "." (the same twice) in the locale's order: month first
//   (3/12/2024) or day first (12.3.2024); the year has four digits or two (00-29 are 2000-2029,
//   30-99 are 1930-1999). A date without a year is not accepted, so no value depends on today.
// - English month names and their three-letter abbreviations (and "Sept"), with an optional
//   "." after an abbreviation: 12 March 2024, 12-Mar-2024, Mar 12, 2024, March 12 2024.
// - Any of these dates followed by a time: H:MM, H:MM:SS, H:MM:SS.fraction in 24-hour form, or
//   with AM/PM in 12-hour form (then also H AM); a time alone is a time on 1899-12-30.
// Fractions of a second are kept to the millisecond (further digits are cut). Invalid dates and
// times (February 30, month 13, hour 25, minute 60, 13 PM) and years outside 100-9999 are not
// dates. Plain numbers are never dates.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmark {

// Values of the FlagNormalizeDate setting, as handed to the date parser.
enum DateFlag : unsigned {
    DateFlagTimeOnly = 1, // keep only the time of day: the value is the fraction
    DateFlagDateOnly = 2, // keep only the date: the value is the integer day
};

// Field order of numeric dates such as 03/04/2024.
enum class DateOrder { MonthFirst, DayFirst };

// Month first for en_US and for the C or POSIX locale (and an empty name), day first for every
// other locale. Codeset and modifier ("en_US.UTF-8@euro") do not matter.
DateOrder DateOrderOfLocale(std::string_view localeName) noexcept;

// The order of the user's time locale: the first non-empty of LC_ALL, LC_TIME and LANG, read
// once per process.
DateOrder UserDateOrder();

// Parses one value as a date, a date and time, or a time.
class DateParser {
public:
    explicit DateParser(DateOrder order) noexcept : m_order(order) {}

    // The automation date of text, reduced by flags (DateFlag values); nothing when text is not
    // a date. With both flags the value is 0.
    std::optional<double> Parse(std::u16string_view text, unsigned flags) const noexcept;

private:
    DateOrder m_order;
};

// The date value used in hashes: the 64-bit pattern of the automation date of text, parsed
// with flagNormalizeDate in the given (or the user's) order. Texts of five UTF-16 units or
// fewer are never dates.
std::optional<std::uint64_t> NormalizeDateValue(std::u16string_view text,
                                                unsigned flagNormalizeDate, DateOrder order) noexcept;
std::optional<std::uint64_t> NormalizeDateValue(std::u16string_view text,
                                                unsigned flagNormalizeDate);

} // namespace velmark
