#pragma once

// Letter case and white space of values and names.
//
// UpperCase is the simple (one unit to one unit) Unicode upper-case mapping, restricted to these
// blocks of the Basic Multilingual Plane: ASCII and Latin-1 (U+0000-00FF), Latin Extended-A and -B
// (U+0100-024F), Greek (U+0370-03FF), Cyrillic (U+0400-04FF), Armenian (U+0530-058F), Latin
// Extended Additional (U+1E00-1EFF), Greek Extended (U+1F00-1FFF) and the fullwidth forms
// (U+FF00-FFEF, whose letters are U+FF41-FF5A). Every other unit, including surrogates, is
// returned unchanged, and so is a character whose upper case would leave the BMP.
//
// It runs for every character of every hashed value, so it is a table lookup; the table is
// built once, on first use, safely from any thread.

namespace velmark {

namespace detail {
char16_t UpperCaseFromTable(char16_t ch) noexcept;
}

inline char16_t UpperCase(char16_t ch) noexcept
{
    if (ch < 0x80)
        return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - (u'a' - u'A')) : ch;
    return detail::UpperCaseFromTable(ch);
}

// White space in values: exactly tab, line feed, carriage return and space.
constexpr bool IsXmlWhiteSpace(char16_t ch) noexcept
{
    return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r';
}

} // namespace velmark
