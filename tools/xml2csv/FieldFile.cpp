/*
 * Turns a field file into a list of fields. DecodeFieldFile turns the bytes into UTF-16 text,
 * going by a byte-order mark, else reading valid UTF-8, else code page 1252. ReadFieldFile splits
 * the text into lines, skipping the first line and blank ones, and hands each remaining line to
 * ReadLine. ReadLine reads a name, an "=", and either a quoted constant or an optional type mark,
 * an element path and an optional condition. The first bad line ends reading, and no fields are
 * kept.
 */
#include "tools/xml2csv/FieldFile.h"

#include "platform/CodePages.h"
#include "platform/Utf.h"

namespace velmark::xml2csv {
namespace {

std::string LineError(size_t line, std::string_view what)
{
    // Line numbers count from 1 and include the skipped first line and blank lines.
    return "field file line " + std::to_string(line) + ": " + std::string(what);
}

// True for a digit from 0 up to last.
bool IsDigitIn(char16_t ch, char16_t last) { return ch >= u'0' && ch <= last; }

// " $ N O S value" at `text`'s start; false when `text` is not a condition.
bool ReadCondition(std::u16string_view text, FieldCondition& condition)
{
    // " $ " N " " O " " S " " value
    if (text.size() < 10 || text.substr(0, 3) != u" $ ")
        return false;
    // N and S must be 0 or 1, and O 0 to 6. For example, " $ 1 3 0 abc" gives negate 1, operator
    // 3, skip 0 and value "abc". The size check means the value has at least one character.
    if (!IsDigitIn(text[3], u'1') || text[4] != u' ' || !IsDigitIn(text[5], u'6') || text[6] != u' ' ||
        !IsDigitIn(text[7], u'1') || text[8] != u' ')
        return false;
    condition.present = true;
    condition.negate = static_cast<uint8_t>(text[3] - u'0');
    condition.operatorCode = static_cast<uint8_t>(text[5] - u'0');
    condition.skip = static_cast<uint8_t>(text[7] - u'0');
    condition.value = std::u16string(text.substr(9));
    return !condition.value.empty();
}

// "a>b>c" or "a>b|attr".
bool ReadPath(std::u16string_view text, Field& field)
{
    // "a>b|id" gives attribute "id" and path a, b. The attribute may not hold another bar, a ">"
    // or a blank.
    const size_t bar = text.find(u'|');
    if (bar != std::u16string_view::npos) {
        field.attribute = std::u16string(text.substr(bar + 1));
        if (field.attribute.empty() || field.attribute.find_first_of(u"|> ") != std::u16string::npos)
            return false;
        text = text.substr(0, bar);
    }
    size_t start = 0;
    while (true) {
        const size_t end = text.find(u'>', start);
        const std::u16string_view name = text.substr(start, end == std::u16string_view::npos ? end : end - start);
        // An empty name, as in "a>>b" or a trailing ">", or a name with a blank rejects the whole
        // path.
        if (name.empty() || name.find(u' ') != std::u16string_view::npos)
            return false;
        field.path.emplace_back(name);
        if (end == std::u16string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string ReadLine(std::u16string_view line, size_t number, Field& field)
{
    // The name runs to the first "=", so it cannot contain one.
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos)
        return LineError(number, "no \"=\" after the field name");
    field.name = std::u16string(line.substr(0, equals));
    if (field.name.empty())
        return LineError(number, "empty field name");
    std::u16string_view rest = line.substr(equals + 1);
    if (!rest.empty() && rest[0] == u'"') {
        field.type = FieldType::Constant;
        rest.remove_prefix(1);
        // The value ends at the quote that is followed by the end of the line or a condition.
        for (size_t quote = rest.find(u'"'); quote != std::u16string_view::npos; quote = rest.find(u'"', quote + 1)) {
            const std::u16string_view after = rest.substr(quote + 1);
            FieldCondition condition;
            // For x="say "hi"", the first two inner quotes are followed by more text, so the value
            // is say "hi". Each attempt uses a fresh condition, so a failed match leaves nothing
            // behind.
            if (after.empty() || ReadCondition(after, condition)) {
                field.constant = std::u16string(rest.substr(0, quote));
                field.condition = condition;
                return {};
            }
        }
        return LineError(number, "the constant has no closing quote");
    }
    // A second "=" makes a Common field and "*" a Scope field; otherwise the field keeps its
    // default type.
    if (!rest.empty() && rest[0] == u'=') {
        field.type = FieldType::Common;
        rest.remove_prefix(1);
    } else if (!rest.empty() && rest[0] == u'*') {
        field.type = FieldType::Scope;
        rest.remove_prefix(1);
    }
    // The condition starts at the first " $"; element and attribute names may not hold blanks, so
    // the path before it is never cut short.
    const size_t mark = rest.find(u" $");
    if (mark != std::u16string_view::npos) {
        if (!ReadCondition(rest.substr(mark), field.condition))
            return LineError(number, "bad condition (expected \" $ N O S value\" with N and S 0 or 1, O 0 to 6)");
        rest = rest.substr(0, mark);
    }
    if (rest.empty())
        return LineError(number, "no element name");
    if (!ReadPath(rest, field))
        return LineError(number, "bad element name (names joined by \">\", an attribute after \"|\")");
    return {};
}

}  // namespace

std::u16string DecodeFieldFile(std::string_view bytes)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        return CodePages::Decode(CodePages::kUtf16LE, bytes.substr(2)).text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)
        return CodePages::Decode(CodePages::kUtf16BE, bytes.substr(2)).text;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Without a UTF-16 mark, valid UTF-8 (after any UTF-8 mark is dropped) is decoded as such, and
    // anything else is read as code page 1252.
    if (IsValidUtf8(bytes))
        return FromUtf8(bytes);
    return CodePages::Decode(1252, bytes).text;
}

FieldFile ReadFieldFile(std::u16string_view text)
{
    FieldFile result;
    size_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        // Lines end at LF, and a CR just before it is dropped, so LF and CR LF files read alike; a
        // lone CR does not end a line.
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == u'\r')
            line.remove_suffix(1);
        // The first line is skipped whatever it holds.
        if (++number == 1 || line.empty())
            continue;
        Field field;
        result.error = ReadLine(line, number, field);
        if (!result.error.empty()) {
            result.fields.clear();
            return result;
        }
        result.fields.push_back(std::move(field));
    }
    // A file holding only a first line and blank lines is an error too.
    if (result.fields.empty())
        result.error = "the field file describes no field";
    return result;
}

}  // namespace velmark::xml2csv
