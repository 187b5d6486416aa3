#include "engine/normalize/DateParser.h"

#include "engine/UpperCase.h"
#include "platform/Environment.h"

#include <array>
#include <bit>
#include <cstdlib>

namespace velmark {
namespace {

// A date written year-month-day with "-" (ISO 8601) may be followed by "T" and a zone offset.
enum class DateForm { Plain, Iso };

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

struct CalendarDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// What a text said: a date, a time of day (with its UTC offset), or both.
struct DateParts {
    std::optional<CalendarDate> date;
    std::optional<std::int64_t> milliseconds; // time of day
    std::int64_t offsetMilliseconds = 0;
};

struct Number {
    int value = 0;
    std::size_t digits = 0;
};

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsLetter(char16_t ch) { return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z'); }

// Only ASCII letters spell month names and markers; no other letter may stand in for them.
char16_t AsciiUpper(char16_t ch)
{
    return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - (u'a' - u'A')) : ch;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const CalendarDate& date)
{
    return date.year >= 100 && date.year <= 9999 && date.month >= 1 && date.month <= 12
           && date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-from-days inverse).
std::int64_t DaysFromCivil(int year, int month, int day)
{
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t AutomationDay(const CalendarDate& date)
{
    return DaysFromCivil(date.year, date.month, date.day) - DaysFromCivil(1899, 12, 30);
}

int FullYear(const Number& year)
{
    if (year.digits == 2)
        return year.value < 30 ? 2000 + year.value : 1900 + year.value;
    return year.value;
}

constexpr std::array<std::u16string_view, 12> kMonthNames = {
    u"JANUARY", u"FEBRUARY", u"MARCH",     u"APRIL",   u"MAY",      u"JUNE",
    u"JULY",    u"AUGUST",   u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};

// A read position in the text with the small steps the date forms are made of. Every step
// either consumes what it recognised or leaves the position unchanged.
class Cursor {
public:
    explicit Cursor(std::u16string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at == m_text.size(); }
    char16_t Peek() const { return AtEnd() ? u'\0' : m_text[m_at]; }
    bool Take(char16_t ch)
    {
        if (Peek() != ch)
            return false;
        ++m_at;
        return true;
    }

    std::size_t SkipSpaces()
    {
        const std::size_t start = m_at;
        while (Take(u' ')) {
        }
        return m_at - start;
    }

    // A run of digits whose length is within [minDigits, maxDigits].
    std::optional<Number> Digits(std::size_t minDigits, std::size_t maxDigits)
    {
        std::size_t end = m_at;
        while (end < m_text.size() && IsDigit(m_text[end]))
            ++end;
        const std::size_t count = end - m_at;
        if (count < minDigits || count > maxDigits)
            return std::nullopt;
        Number number{0, count};
        for (; m_at < end; ++m_at)
            number.value = number.value * 10 + (m_text[m_at] - u'0');
        return number;
    }

    // A word of ASCII letters equal to upperWord, ignoring case, not followed by a letter.
    bool TakeWord(std::u16string_view upperWord)
    {
        if (m_text.size() - m_at < upperWord.size())
            return false;
        for (std::size_t i = 0; i < upperWord.size(); ++i) {
            if (AsciiUpper(m_text[m_at + i]) != upperWord[i])
                return false;
        }
        const std::size_t end = m_at + upperWord.size();
        if (end < m_text.size() && IsLetter(m_text[end]))
            return false;
        m_at = end;
        return true;
    }

    // A month's full English name, "Sept" or a three-letter abbreviation; 1 to 12.
    std::optional<int> MonthName()
    {
        for (int month = 1; month <= 12; ++month) {
            const std::u16string_view name = kMonthNames[month - 1];
            if (TakeWord(name))
                return month;
            if (TakeWord(name.substr(0, 3)) || (month == 9 && TakeWord(u"SEPT"))) {
                Take(u'.');
                return month;
            }
        }
        return std::nullopt;
    }

private:
    std::u16string_view m_text;
    std::size_t m_at = 0;
};

// Parses one trimmed text; each date form is tried from the start in turn.
class DateTextParser {
public:
    DateTextParser(std::u16string_view text, DateOrder order) : m_text(text), m_order(order) {}

    std::optional<DateParts> Parse() const
    {
        using Form = std::optional<DateParts> (DateTextParser::*)(Cursor&) const;
        static constexpr Form kForms[] = {&DateTextParser::YearFirst, &DateTextParser::Numeric,
                                          &DateTextParser::DayThenMonthName,
                                          &DateTextParser::MonthNameThenDay,
                                          &DateTextParser::TimeAlone};
        for (Form form : kForms) {
            Cursor cursor(m_text);
            if (auto parts = (this->*form)(cursor); parts && cursor.AtEnd())
                return parts;
        }
        return std::nullopt;
    }

private:
    // 2024-03-12 with an ISO time or offset; 2024/3/12 and 2024.3.12 with an ordinary time.
    std::optional<DateParts> YearFirst(Cursor& in) const
    {
        const auto year = in.Digits(4, 4);
        const char16_t separator = in.Peek();
        if (!year || !IsDateSeparator(separator) || !in.Take(separator))
            return std::nullopt;
        const auto month = in.Digits(1, 2);
        if (!month || !in.Take(separator))
            return std::nullopt;
        const auto day = in.Digits(1, 2);
        if (!day)
            return std::nullopt;
        const DateForm form = separator == u'-' ? DateForm::Iso : DateForm::Plain;
        return DateWithTime(in, {year->value, month->value, day->value}, form);
    }

    // 3/12/2024 or 12.3.2024 in the locale's order.
    std::optional<DateParts> Numeric(Cursor& in) const
    {
        const auto first = in.Digits(1, 2);
        const char16_t separator = in.Peek();
        if (!first || !IsDateSeparator(separator) || !in.Take(separator))
            return std::nullopt;
        const auto second = in.Digits(1, 2);
        if (!second || !in.Take(separator))
            return std::nullopt;
        const auto year = Year(in);
        if (!year)
            return std::nullopt;
        const bool monthFirst = m_order == DateOrder::MonthFirst;
        const int month = monthFirst ? first->value : second->value;
        const int day = monthFirst ? second->value : first->value;
        return DateWithTime(in, {*year, month, day}, DateForm::Plain);
    }

    // 12 March 2024, 12-Mar-2024, 12 Mar. 2024.
    std::optional<DateParts> DayThenMonthName(Cursor& in) const
    {
        const auto day = in.Digits(1, 2);
        if (!day || !NameSeparator(in))
            return std::nullopt;
        const auto month = in.MonthName();
        if (!month || !NameSeparator(in))
            return std::nullopt;
        const auto year = Year(in);
        if (!year)
            return std::nullopt;
        return DateWithTime(in, {*year, *month, day->value}, DateForm::Plain);
    }

    // Mar 12, 2024 and March 12 2024.
    std::optional<DateParts> MonthNameThenDay(Cursor& in) const
    {
        const auto month = in.MonthName();
        if (!month || !NameSeparator(in))
            return std::nullopt;
        const auto day = in.Digits(1, 2);
        if (!day || !NameSeparator(in))
            return std::nullopt;
        const auto year = Year(in);
        if (!year)
            return std::nullopt;
        return DateWithTime(in, {*year, *month, day->value}, DateForm::Plain);
    }

    std::optional<DateParts> TimeAlone(Cursor& in) const
    {
        DateParts parts;
        parts.milliseconds = Time(in);
        if (!parts.milliseconds)
            return std::nullopt;
        return parts;
    }

    static bool IsDateSeparator(char16_t ch) { return ch == u'-' || ch == u'/' || ch == u'.'; }

    // Between the parts of a date with a month name: spaces (an optional comma before them),
    // or one "-" or "/".
    static bool NameSeparator(Cursor& in)
    {
        if (in.Take(u'-') || in.Take(u'/'))
            return true;
        in.Take(u',');
        return in.SkipSpaces() > 0;
    }

    static std::optional<int> Year(Cursor& in)
    {
        const auto year = in.Digits(2, 4);
        if (!year || year->digits == 3)
            return std::nullopt;
        return FullYear(*year);
    }

    // The rest after a date: nothing, or a time after spaces (or after "T" in ISO form), and in
    // ISO form an offset.
    static std::optional<DateParts> DateWithTime(Cursor& in, CalendarDate date, DateForm form)
    {
        const bool iso = form == DateForm::Iso;
        if (!IsValid(date))
            return std::nullopt;
        DateParts parts;
        parts.date = date;
        if (in.AtEnd())
            return parts;
        if (iso && IsOffsetStart(in.Peek())) {
            // A zone on a date without time says nothing about the day.
            return Offset(in) ? std::optional(parts) : std::nullopt;
        }
        const bool separated = (iso && (in.Take(u'T') || in.Take(u't'))) || in.SkipSpaces() > 0;
        if (!separated)
            return std::nullopt;
        parts.milliseconds = Time(in);
        if (!parts.milliseconds)
            return std::nullopt;
        if (iso && IsOffsetStart(in.Peek())) {
            const auto offset = Offset(in);
            if (!offset)
                return std::nullopt;
            parts.offsetMilliseconds = *offset;
        }
        return parts;
    }

    // H:MM[:SS[.fraction]] in 24-hour form, or with AM/PM (then also H alone); milliseconds.
    static std::optional<std::int64_t> Time(Cursor& in)
    {
        const auto hour = in.Digits(1, 2);
        if (!hour)
            return std::nullopt;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        const bool hasMinutes = in.Take(u':');
        if (hasMinutes) {
            const auto minutes = in.Digits(2, 2);
            if (!minutes)
                return std::nullopt;
            minute = minutes->value;
            if (in.Take(u':')) {
                const auto seconds = in.Digits(2, 2);
                if (!seconds)
                    return std::nullopt;
                second = seconds->value;
                if (in.Take(u'.')) {
                    const auto ms = Fraction(in);
                    if (!ms)
                        return std::nullopt;
                    millisecond = *ms;
                }
            }
        }
        const auto pm = Meridiem(in);
        int h = hour->value;
        if (pm) {
            if (h < 1 || h > 12)
                return std::nullopt;
            h = h % 12 + (*pm ? 12 : 0);
        } else if (!hasMinutes || h > 23) {
            return std::nullopt;
        }
        if (minute > 59 || second > 59)
            return std::nullopt;
        return ((h * 60 + minute) * 60 + second) * std::int64_t{1000} + millisecond;
    }

    // The digits after the point of the seconds, as milliseconds; further digits are cut.
    static std::optional<int> Fraction(Cursor& in)
    {
        int millisecond = 0;
        int scale = 100;
        std::size_t digits = 0;
        while (IsDigit(in.Peek())) {
            const char16_t ch = in.Peek();
            in.Take(ch);
            millisecond += (ch - u'0') * scale;
            scale /= 10;
            ++digits;
        }
        return digits > 0 ? std::optional(millisecond) : std::nullopt;
    }

    // Optional spaces and AM or PM: true for PM, false for AM, nothing (and nothing consumed)
    // when neither follows.
    static std::optional<bool> Meridiem(Cursor& in)
    {
        Cursor probe = in;
        probe.SkipSpaces();
        if (probe.TakeWord(u"AM")) {
            in = probe;
            return false;
        }
        if (probe.TakeWord(u"PM")) {
            in = probe;
            return true;
        }
        return std::nullopt;
    }

    static bool IsOffsetStart(char16_t ch) { return ch == u'Z' || ch == u'z' || ch == u'+' || ch == u'-'; }

    // Z, or +HH, +HHMM, +HH:MM (or "-"): the offset of the written time from UTC.
    static std::optional<std::int64_t> Offset(Cursor& in)
    {
        if (in.Take(u'Z') || in.Take(u'z'))
            return 0;
        const bool negative = in.Peek() == u'-';
        if (!in.Take(u'+') && !in.Take(u'-'))
            return std::nullopt;
        const auto hours = in.Digits(2, 4);
        if (!hours)
            return std::nullopt;
        int h = hours->value;
        int m = 0;
        if (hours->digits == 4) {
            h = hours->value / 100;
            m = hours->value % 100;
        } else if (hours->digits == 3) {
            return std::nullopt;
        } else if (in.Take(u':')) {
            const auto minutes = in.Digits(2, 2);
            if (!minutes)
                return std::nullopt;
            m = minutes->value;
        }
        if (h > 23 || m > 59)
            return std::nullopt;
        const std::int64_t offset = (h * 60 + m) * std::int64_t{60'000};
        return negative ? -offset : offset;
    }

    std::u16string_view m_text;
    DateOrder m_order;
};

std::u16string_view TrimWhiteSpace(std::u16string_view text)
{
    while (!text.empty() && IsXmlWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlWhiteSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Days and the time of day in the automation convention: before day 0 the time is subtracted.
double AutomationValue(std::int64_t day, std::int64_t milliseconds)
{
    const double fraction = static_cast<double>(milliseconds) / kMillisecondsPerDay;
    const double days = static_cast<double>(day);
    return day >= 0 ? days + fraction : days - fraction;
}

double ToAutomationDate(const DateParts& parts, unsigned flags)
{
    const std::int64_t day = parts.date ? AutomationDay(*parts.date) : 0;
    const std::int64_t written = day * kMillisecondsPerDay + parts.milliseconds.value_or(0);
    const std::int64_t utc = written - parts.offsetMilliseconds;
    // Floor division: a time moved before midnight belongs to the previous day.
    std::int64_t utcDay = utc / kMillisecondsPerDay;
    std::int64_t utcTime = utc % kMillisecondsPerDay;
    if (utcTime < 0) {
        --utcDay;
        utcTime += kMillisecondsPerDay;
    }
    if (flags & DateFlagDateOnly)
        utcTime = 0;
    if (flags & DateFlagTimeOnly)
        utcDay = 0;
    return AutomationValue(utcDay, utcTime);
}

} // namespace

DateOrder DateOrderOfLocale(std::string_view localeName) noexcept
{
    const std::size_t end = localeName.find_first_of(".@");
    const std::string_view language = localeName.substr(0, end);
    if (language.empty() || language == "C" || language == "POSIX" || language == "en_US")
        return DateOrder::MonthFirst;
    return DateOrder::DayFirst;
}

DateOrder UserDateOrder()
{
    static const DateOrder order = [] {
        for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
            const std::string value = EnvironmentValue(name);
            if (!value.empty())
                return DateOrderOfLocale(value);
        }
        return DateOrderOfLocale("");
    }();
    return order;
}

std::optional<double> DateParser::Parse(std::u16string_view text, unsigned flags) const noexcept
{
    const auto parts = DateTextParser(TrimWhiteSpace(text), m_order).Parse();
    if (!parts)
        return std::nullopt;
    return ToAutomationDate(*parts, flags);
}

std::optional<std::uint64_t> NormalizeDateValue(std::u16string_view text,
                                                unsigned flagNormalizeDate, DateOrder order) noexcept
{
    if (text.size() <= 5)
        return std::nullopt;
    const auto value = DateParser(order).Parse(text, flagNormalizeDate);
    if (!value)
        return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

std::optional<std::uint64_t> NormalizeDateValue(std::u16string_view text,
                                                unsigned flagNormalizeDate)
{
    return NormalizeDateValue(text, flagNormalizeDate, UserDateOrder());
}

} // namespace velmark
