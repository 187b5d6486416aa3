#pragma once
// One value as a CSV field.
#include <string>
#include <string_view>

namespace velmark::xml2csv {

struct CsvStyle {
    std::u16string separator = u",";
    bool quoteAll = false;
    char quoteReplacement = 0;  // A apostrophe, B backslash and quote, S slash and quote; else doubled
    bool keepLineBreaks = false;
};

// Appends `value` to `row`: line breaks become blanks unless kept; the field is enclosed in
// quotes when the style asks for it or when it holds the separator, a quote or a line break.
void AppendCsvField(std::u16string& row, std::u16string_view value, const CsvStyle& style);

}  // namespace velmark::xml2csv
