#include "engine/normalize/NormalizeNumber.h"

#include <cstdint>

namespace velmark {

bool NormalizedNumber::Append(char16_t ch) noexcept
{
    if (m_length == kCapacity)
        return false;
    m_text[m_length++] = ch;
    return true;
}

void NormalizedNumber::Truncate(std::size_t length) noexcept
{
    if (length < m_length)
        m_length = length;
}

namespace {

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }
bool IsSeparator(char16_t ch) { return ch == u'.' || ch == u','; }
bool IsMarker(char16_t ch) { return ch == u'E' || ch == u'e'; }
bool IsSign(char16_t ch) { return ch == u'+' || ch == u'-'; }

// Written exponents beyond this are not numbers we can represent; such texts stay text.
constexpr std::int64_t kMaxWrittenExponent = 999'999'999;

// What the scan learned about a text that is a number.
struct NumberShape {
    char16_t decimalSeparator = 0; // 0: none
    char16_t groupSeparator = 0;   // 0: none
    bool negative = false;
    bool mantissaZero = false;
    std::size_t markerIndex = 0; // index of the exponent marker, or the text's size
};

// Decides in one pass whether a text is a number. Each character class has its own rule; the
// separators are the subtle part: a first separator after at most three digits is taken as a
// group separator until the end shows it was the only one.
class NumberScanner {
public:
    explicit NumberScanner(std::u16string_view text) : m_text(text), m_shape{} {}

    std::optional<NumberShape> Scan()
    {
        m_shape.markerIndex = m_text.size();
        for (m_index = 0; m_index < m_text.size(); ++m_index) {
            if (!Accept(m_text[m_index]))
                return std::nullopt;
        }
        if (!Finish())
            return std::nullopt;
        return m_shape;
    }

private:
    bool Accept(char16_t ch)
    {
        if (ch == u' ')
            return true;
        bool ok = false;
        if (IsDigit(ch))
            ok = OnDigit(ch);
        else if (IsSign(ch))
            ok = OnSign(ch);
        else if (IsMarker(ch))
            ok = OnMarker();
        else if (IsSeparator(ch))
            ok = OnSeparator(ch);
        m_previous = ch;
        return ok;
    }

    bool OnDigit(char16_t ch)
    {
        ++m_digits;
        const bool nonZero = ch != u'0';
        if (nonZero)
            ++m_nonZeroDigits;
        if (m_markerSeen) {
            ++m_exponentDigits;
            if (nonZero)
                ++m_nonZeroExponentDigits;
        } else if (m_separators > 0) {
            ++m_digitsAfterSeparator;
        }
        return true;
    }

    bool OnSign(char16_t ch)
    {
        if (m_digits == 0) {
            if (m_signSeen)
                return false;
            m_signSeen = true;
            m_shape.negative = ch == u'-';
            return true;
        }
        // After digits a sign only belongs to the exponent, right after its marker.
        if (m_exponentSignSeen || !IsMarker(m_previous))
            return false;
        m_exponentSignSeen = true;
        return true;
    }

    bool OnMarker()
    {
        if (m_digits == 0 || m_markerSeen)
            return false;
        m_markerSeen = true;
        m_shape.markerIndex = m_index;
        return true;
    }

    bool OnSeparator(char16_t ch)
    {
        if (m_markerSeen)
            return false;
        if (m_digits == 0) {
            if (m_separators > 0)
                return false;
            m_shape.decimalSeparator = ch;
        } else if (m_separators == 0) {
            if (m_digits > 3)
                m_shape.decimalSeparator = ch;
            else
                m_shape.groupSeparator = ch;
        } else {
            // Grouping goes on only in groups of exactly three digits.
            if (m_shape.decimalSeparator != 0 || m_digitsAfterSeparator != 3)
                return false;
            if (ch != m_shape.groupSeparator)
                m_shape.decimalSeparator = ch;
        }
        ++m_separators;
        m_digitsAfterSeparator = 0;
        return true;
    }

    bool Finish()
    {
        if (m_shape.groupSeparator != 0 && m_shape.decimalSeparator == 0 && m_separators == 1) {
            m_shape.decimalSeparator = m_shape.groupSeparator;
            m_shape.groupSeparator = 0;
        }
        if (m_shape.decimalSeparator != 0 && m_digitsAfterSeparator == 0)
            return false;
        if (m_markerSeen && m_exponentDigits == 0)
            return false;
        if (m_digits == 0)
            return false;
        m_shape.mantissaZero = m_nonZeroDigits == m_nonZeroExponentDigits;
        return true;
    }

    std::u16string_view m_text;
    NumberShape m_shape;
    std::size_t m_index = 0;
    char16_t m_previous = 0; // last character other than a space
    std::size_t m_digits = 0;
    std::size_t m_nonZeroDigits = 0;
    std::size_t m_exponentDigits = 0;
    std::size_t m_nonZeroExponentDigits = 0;
    std::size_t m_separators = 0;
    std::size_t m_digitsAfterSeparator = 0;
    bool m_signSeen = false;
    bool m_exponentSignSeen = false;
    bool m_markerSeen = false;
};

// Positions count digits and the decimal separator of the mantissa, from 1.
struct MantissaPositions {
    std::int64_t firstNonZero = 0;
    std::int64_t decimalSeparator = 0; // 0: none
    std::int64_t last = 0;
};

MantissaPositions LocateMantissa(std::u16string_view mantissa, char16_t decimalSeparator)
{
    MantissaPositions at;
    for (char16_t ch : mantissa) {
        if (IsDigit(ch)) {
            ++at.last;
            if (at.firstNonZero == 0 && ch != u'0')
                at.firstNonZero = at.last;
        } else if (ch == decimalSeparator) {
            at.decimalSeparator = ++at.last;
        }
    }
    return at;
}

// The characters after the marker as a signed decimal integer; nothing when out of range.
std::optional<std::int64_t> ReadWrittenExponent(std::u16string_view exponent)
{
    std::int64_t value = 0;
    bool negative = false;
    for (char16_t ch : exponent) {
        if (ch == u'-')
            negative = true;
        if (!IsDigit(ch))
            continue;
        value = value * 10 + (ch - u'0');
        if (value > kMaxWrittenExponent)
            return std::nullopt;
    }
    return negative ? -value : value;
}

NormalizedNumber Zero()
{
    NormalizedNumber zero;
    for (char16_t ch : std::u16string_view(u"0.0E0"))
        zero.Append(ch);
    return zero;
}

// Writes the mantissa digits from the first non-zero one, at most maxDigits of them (-1: all),
// with the point after the first digit and trailing zeros dropped. False when it does not fit.
bool WriteMantissa(NormalizedNumber& out, std::u16string_view mantissa, std::int64_t maxDigits)
{
    std::int64_t written = 0;
    std::size_t keptLength = 0; // length up to the last non-zero digit
    for (char16_t ch : mantissa) {
        if (!IsDigit(ch) || (written == 0 && ch == u'0'))
            continue;
        if (maxDigits >= 0 && written == maxDigits)
            break;
        ++written;
        // A zero that does not fit is harmless unless a non-zero digit follows it.
        if (!out.Append(ch) && ch != u'0')
            return false;
        if (written == 1 && !out.Append(u'.'))
            return false;
        if (ch != u'0')
            keptLength = out.Size();
    }
    out.Truncate(keptLength);
    if (out.View().back() == u'.')
        return out.Append(u'0');
    return true;
}

bool WriteExponent(NormalizedNumber& out, std::int64_t exponent)
{
    if (!out.Append(u'E'))
        return false;
    if (exponent < 0 && !out.Append(u'-'))
        return false;
    std::uint64_t magnitude = exponent < 0 ? -static_cast<std::uint64_t>(exponent) : exponent;
    char16_t digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0) {
        if (!out.Append(digits[--count]))
            return false;
    }
    return true;
}

std::optional<NormalizedNumber> Build(std::u16string_view text, const NumberShape& shape,
                                      int decimalPlaces, unsigned significantFigures)
{
    if (shape.mantissaZero)
        return Zero();
    const std::u16string_view mantissa = text.substr(0, shape.markerIndex);
    const MantissaPositions at = LocateMantissa(mantissa, shape.decimalSeparator);
    std::int64_t exponent = (at.decimalSeparator != 0 ? at.decimalSeparator : at.last + 1)
                            - at.firstNonZero;
    if (exponent > 0)
        --exponent;
    if (shape.markerIndex < text.size()) {
        const auto written = ReadWrittenExponent(text.substr(shape.markerIndex + 1));
        if (!written)
            return std::nullopt;
        exponent += *written;
    }

    std::int64_t maxDigits = -1;
    if (decimalPlaces >= 0) {
        const std::int64_t keep = decimalPlaces + exponent;
        // Nothing is left before the kept places: the value is zero, and zero has no sign.
        if (keep < 0)
            return Zero();
        maxDigits = keep + 1;
    } else if (significantFigures > 1) {
        maxDigits = significantFigures;
    }

    NormalizedNumber out;
    if (shape.negative)
        out.Append(u'-');
    if (!WriteMantissa(out, mantissa, maxDigits) || !WriteExponent(out, exponent))
        return std::nullopt;
    return out;
}

} // namespace

std::optional<NormalizedNumber> NormalizeNumber(std::u16string_view text, int decimalPlaces,
                                                unsigned significantFigures) noexcept
{
    const auto shape = NumberScanner(text).Scan();
    if (!shape)
        return std::nullopt;
    return Build(text, *shape, decimalPlaces, significantFigures);
}

} // namespace velmark
