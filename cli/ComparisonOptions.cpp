// The comparison options of the command line, each turned into the settings-file lines that
// set the same: the library reads them after the settings file, with the same reader.
#include "cli/OptionTable.h"

#include "platform/Encoding.h"
#include "platform/Utf.h"

#include <array>
#include <string_view>

namespace velmark {
namespace {

// A value becomes part of a settings line: nothing in it may end the line, start a comment or
// move the value's start.
bool SafeInLine(std::string_view value)
{
    // Bytes 0x00 to 0x20 cover space, tab, CR and LF. The cast to unsigned keeps UTF-8 bytes of
    // 0x80 and above out of that range, so non-ASCII names pass.
    for (const char c : value) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == '#' || c == '=' || c == 0x7F)
            return false;
    }
    // An empty value counts as unsafe, so callers need no separate empty check.
    return !value.empty();
}

// "catalog/book/price", "/catalog/book/price" or "catalog>book>price" as a list path
// "catalog>book>price"; empty when a segment is empty.
std::string ListPath(std::string_view path)
{
    // Only one leading slash is dropped: "//a" leaves "/a", whose first segment is empty, so the
    // result is empty.
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::string out;
    std::string segment;
    // The loop runs one past the end so the last segment is flushed at i == size. Both separators
    // may mix: "a/b>c" gives "a>b>c", while "a/" or "a//b" returns empty at the empty segment.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '>') {
            if (segment.empty())
                return {};
            out += (out.empty() ? "" : ">") + segment;
            segment.clear();
        } else {
            segment += path[i];
        }
    }
    return out;
}

// --ignore PATH[/text()][@ATTR,...|@*]: the whole element; its content; all its attributes or
// the listed ones; or content and attributes together (rule kinds 0 to 5).
bool IgnoreLine(std::string_view rule, std::string& line)
{
    std::string_view path = rule;
    std::string_view attributes;
    bool listed = false;
    // The first '@' splits the rule, so everything after it, even a later '@', belongs to the
    // attribute part.
    const size_t at = rule.find('@');
    if (at != std::string_view::npos) {
        path = rule.substr(0, at);
        attributes = rule.substr(at + 1);
        listed = true;
    }
    constexpr std::string_view kText = "/text()";
    // The path must be longer than "/text()", so a bare "/text()" is not content of an empty path;
    // it goes on to ListPath as an element named "text()".
    const bool content = path.size() > kText.size() && path.substr(path.size() - kText.size()) == kText;
    if (content)
        path.remove_suffix(kText.size());
    const std::string listPath = ListPath(path);
    if (listPath.empty() || !SafeInLine(listPath) || listPath.find('|') != std::string::npos)
        return false;
    // Kind bits: 1 content, 2 all attributes, 4 listed attributes. So "price/text()@*" gives 3,
    // "price/text()@id" gives 5, and a plain path gives 0.
    int kind = content ? 1 : 0;
    std::string names;
    if (listed) {
        if (attributes == "*") {
            kind |= 2;
        } else {
            kind |= 4;
            size_t start = 0;
            // The `<=` turns an empty attribute part or a trailing comma into an empty name, which
            // SafeInLine refuses: "book@" and "book@id," both fail.
            while (start <= attributes.size()) {
                size_t end = attributes.find(',', start);
                if (end == std::string_view::npos)
                    end = attributes.size();
                const std::string_view name = attributes.substr(start, end - start);
                if (!SafeInLine(name) || name == "*")
                    return false;
                names += " " + std::string(name);
                start = end + 1;
            }
        }
    }
    // For example, "catalog/book@id,lang" becomes "IgnoreElement=catalog>book 4 id lang", while a
    // plain "price" stays "IgnoreElement=price" with no kind.
    line = "IgnoreElement=" + listPath;
    if (kind != 0)
        line += " " + std::to_string(kind) + names;
    return true;
}

}  // namespace

// The row's fixed lines are appended as they stand; the option's value is not used.
std::string AddSettingsLines(CommandLine& line, const OptionRow& row, const OptionValue&)
{
    line.settingsLines += std::string(row.lines) + "\n";
    return {};
}

std::string NormalizeNumbers(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    const std::string& given = value.text;
    // A given value is checked only for being one or two decimal digits no greater than 10. The
    // size and digit checks run first, so stoi never sees empty, non-numeric or overflowing text.
    // "12" is refused; "07" passes and is written as "07".
    if (value.given
        && (given.empty() || given.size() > 2 || given.find_first_not_of("0123456789") != std::string::npos
            || std::stoi(given) > 10))
        return "option --normalize-numbers takes a number of decimals from 0 to 10, not '" + given + "'";
    // Without a value, only NormalizeNumber=1 is written, and the decimal places stay as the
    // settings file left them.
    line.settingsLines += "NormalizeNumber=1\n";
    if (value.given)
        line.settingsLines += "DecimalPlaces=" + given + "\n";
    return {};
}

std::string NormalizeDates(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // No value means "both". A given empty value matches nothing and is reported as ''.
    const std::string mode = value.given ? value.text : "both";
    const char* number = mode == "both" ? "1" : mode == "date" ? "2" : mode == "time" ? "3" : nullptr;
    if (!number)
        return "option --normalize-dates takes date, time or both, not '" + value.text + "'";
    line.settingsLines += std::string("NormalizeDate=") + number + "\n";
    return {};
}

std::string CompareLevel(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // The array index is the level written, and the bare digit is accepted too: "fast" and "1"
    // both give CompareLevel=1. "01" is refused because to_string writes no leading zero.
    static constexpr std::array<std::string_view, 4> kLevels = {"strict", "fast", "normal", "full"};
    for (size_t level = 0; level < kLevels.size(); ++level) {
        if (value.text == kLevels[level] || value.text == std::to_string(level)) {
            line.settingsLines += "CompareLevel=" + std::to_string(level) + "\n";
            return {};
        }
    }
    return "option --level takes strict, fast, normal or full, not '" + value.text + "'";
}

std::string SchemaValidation(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    // SchemaValidation: 0 auto, 1 never, 2 always.
    const std::string& v = value.text;
    const char* number = v == "auto" ? "0" : v == "never" ? "1" : v == "always" ? "2" : nullptr;
    if (!number)
        return "option --validation takes never, auto or always, not '" + v + "'";
    line.settingsLines += std::string("SchemaValidation=") + number + "\n";
    return {};
}

std::string IgnoreElement(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    std::string ignore;
    // IgnoreLine fills ignore only on success, so nothing is appended after a refused rule.
    if (!IgnoreLine(value.text, ignore))
        return "option --ignore takes ELEMENT or a path like catalog/book/price, optionally "
               "followed by /text() and by @* or @NAME,NAME; not '" + value.text + "'";
    line.settingsLines += ignore + "\n";
    return {};
}

std::string KeyAttribute(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    const std::string& v = value.text;
    // The last '@' splits: "catalog/book@id" gives "KeyAttribute=catalog>book|id". Text without
    // '@' leaves the path empty and is refused.
    const size_t at = v.rfind('@');
    const std::string path = at == std::string::npos ? std::string() : ListPath(v.substr(0, at));
    const std::string attribute = at == std::string::npos ? std::string() : v.substr(at + 1);
    // '|' separates path and attribute in the written line, so neither part may contain one.
    if (path.empty() || !SafeInLine(path) || !SafeInLine(attribute) || (path + attribute).find('|') != std::string::npos)
        return "option --key takes ELEMENT@ATTRIBUTE (the element may be a path), not '" + v + "'";
    line.settingsLines += "KeyAttribute=" + path + "|" + attribute + "\n";
    return {};
}

std::string KeyElement(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    const std::string path = ListPath(value.text);
    // A '>' means at least two segments: "book/isbn" gives "KeyElement=book>isbn", while "book"
    // alone is refused.
    if (path.empty() || !SafeInLine(path) || path.find('>') == std::string::npos)
        return "option --key-element takes ELEMENT/CHILD (the element may be a path), not '" + value.text + "'";
    line.settingsLines += "KeyElement=" + path + "\n";
    return {};
}

std::string ResultEncoding(CommandLine& line, const OptionRow&, const OptionValue& value)
{
    Encoding encoding;
    // The name is parsed as UTF-16, and a name the parser does not know leaves the encoding none.
    // The line keeps the UTF-8 text as the user typed it.
    encoding.ParseName(FromUtf8(value.text));
    if (!SafeInLine(value.text) || encoding.IsNone())
        return "option --encoding: unknown encoding '" + value.text + "'";
    line.settingsLines += "UseEncoding=1\nEncoding=" + value.text + "\n";
    return {};
}

}  // namespace velmark
