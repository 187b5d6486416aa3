/*
 * Appends one value to a CSV row. Unless line breaks are kept, it first turns each CR LF, lone CR
 * or lone LF into one blank. It then quotes the field when needed, replacing each quote inside
 * with the chosen form.
 */
#include "tools/xml2csv/CsvField.h"

namespace velmark::xml2csv {

void AppendCsvField(std::u16string& row, std::u16string_view value, const CsvStyle& style)
{
    const bool lineBreaks = value.find_first_of(u"\r\n") != std::u16string_view::npos;
    std::u16string flat;
    if (lineBreaks && !style.keepLineBreaks) {
        flat.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            const char16_t ch = value[i];
            // "a\r\nb" becomes "a b", and so does "a\rb".
            if (ch == u'\n' || (ch == u'\r' && !(i + 1 < value.size() && value[i + 1] == u'\n')))
                flat.push_back(u' ');
            else if (ch != u'\r')
                flat.push_back(ch);
        }
        value = flat;
    }
    // Decided after flattening, so a value whose only special characters were line breaks is not
    // quoted.
    const bool quote = style.quoteAll || value.find_first_of(u"\"\r\n") != std::u16string_view::npos ||
                       value.find(style.separator) != std::u16string_view::npos;
    if (!quote) {
        row.append(value);
        return;
    }
    // The other replacement forms apply only when every field is quoted; otherwise inner quotes
    // are doubled.
    std::u16string_view replacement = u"\"\"";
    if (style.quoteAll && style.quoteReplacement == 'A')
        replacement = u"'";
    else if (style.quoteAll && style.quoteReplacement == 'B')
        replacement = u"\\\"";
    else if (style.quoteAll && style.quoteReplacement == 'S')
        replacement = u"/\"";
    row.push_back(u'"');
    for (const char16_t ch : value) {
        if (ch == u'"')
            row.append(replacement);
        else
            row.push_back(ch);
    }
    row.push_back(u'"');
}

}  // namespace velmark::xml2csv
