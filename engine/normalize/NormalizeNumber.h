#pragma once

// Canonical form of a number written in a value, so that 1,234.50 and 1234.5 hash alike.
//
// The form is: optional "-", one non-zero digit, ".", one or more digits, "E", the decimal
// exponent ("-" when negative). Zero is "0.0E0", never signed. Examples: 123.45 -> 1.2345E2,
// 0.0120 -> 1.2E-2, 1,234,567 -> 1.234567E6, 1,5 -> 1.5E0, 1.234,5 -> 1.2345E3.
//
// Accepted texts: digits with spaces anywhere, one leading sign, "." or "," as decimal or group
// separators (a single separator after at most three digits is the decimal separator), and an
// optional exponent "E"/"e" with its own sign. Tabs, line breaks, letters and other signs make
// the text "not a number". The test is a single scan without heap allocation.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace velmark {

// A normalized number in a fixed buffer of kCapacity units.
class NormalizedNumber {
public:
    static constexpr std::size_t kCapacity = 47;

    std::u16string_view View() const noexcept { return {m_text.data(), m_length}; }
    std::size_t Size() const noexcept { return m_length; }

    // Appends one unit; false (and nothing appended) when the buffer is full.
    bool Append(char16_t ch) noexcept;
    // Shortens to length units; a longer length changes nothing.
    void Truncate(std::size_t length) noexcept;

private:
    std::array<char16_t, kCapacity> m_text{};
    std::size_t m_length = 0;
};

// The normalized number of text, or nothing when text is not a number.
//
// decimalPlaces >= 0 keeps that many digits after the decimal point of the value's ordinary
// notation (a value that keeps none becomes 0.0E0); otherwise significantFigures > 1 keeps that
// many significant digits. Dropped digits are cut, not rounded. A number whose form would not
// fit in NormalizedNumber::kCapacity units (more than about 40 significant digits), or whose
// written exponent exceeds nine digits in value, is treated as text: nothing is returned.
std::optional<NormalizedNumber> NormalizeNumber(std::u16string_view text, int decimalPlaces,
                                                unsigned significantFigures) noexcept;

} // namespace velmark
