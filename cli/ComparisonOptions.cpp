// The comparison options of the command line, each turned into the settings-file lines that
// set the same: the library reads them after the settings file, with the same reader.
#include "cli/CommandLine.h"

#include "platform/Encoding.h"
#include "platform/Utf.h"

#include <array>
#include <string_view>

namespace velmark {
namespace {

struct Switch {
    std::string_view option;
    std::string_view line;
};

constexpr std::array<Switch, 10> kSwitches = {{
    {"--ignore-order", "IgnoreOrderElements=1"},
    {"--keep-order", "IgnoreOrderElements=0"},
    {"--ignore-whitespace", "IgnoreWhitespaces=1"},
    {"--ignore-case", "CaseSensitive=0"},
    {"--ignore-namespaces", "IgnoreNamespaces=1"},
    {"--ignore-attributes", "IgnoreAttributes=1"},
    {"--ignore-content", "IgnoreValues=1"},
    {"--offline", "OfflineMode=1"},
    {"--network", "OfflineMode=0"},
    {"--no-schema", "DoSchema=0"},
}};

// A value becomes part of a settings line: nothing in it may end the line, start a comment or
// move the value's start.
bool SafeInLine(std::string_view value)
{
    for (const char c : value) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == '#' || c == '=' || c == 0x7F)
            return false;
    }
    return !value.empty();
}

// "catalog/book/price", "/catalog/book/price" or "catalog>book>price" as a list path
// "catalog>book>price"; empty when a segment is empty.
std::string ListPath(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    std::string out;
    std::string segment;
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

int Fail(std::string& error, std::string text)
{
    error = std::move(text);
    return -1;
}

// --ignore PATH[/text()][@ATTR,...|@*]: the whole element; its content; all its attributes or
// the listed ones; or content and attributes together (rule kinds 0 to 5).
bool IgnoreLine(std::string_view rule, std::string& line)
{
    std::string_view path = rule;
    std::string_view attributes;
    bool listed = false;
    const size_t at = rule.find('@');
    if (at != std::string_view::npos) {
        path = rule.substr(0, at);
        attributes = rule.substr(at + 1);
        listed = true;
    }
    constexpr std::string_view kText = "/text()";
    const bool content = path.size() > kText.size() && path.substr(path.size() - kText.size()) == kText;
    if (content)
        path.remove_suffix(kText.size());
    const std::string listPath = ListPath(path);
    if (listPath.empty() || !SafeInLine(listPath) || listPath.find('|') != std::string::npos)
        return false;
    int kind = content ? 1 : 0;
    std::string names;
    if (listed) {
        if (attributes == "*") {
            kind |= 2;
        } else {
            kind |= 4;
            size_t start = 0;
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
    line = "IgnoreElement=" + listPath;
    if (kind != 0)
        line += " " + std::to_string(kind) + names;
    return true;
}

}  // namespace

int TakeComparisonOption(const std::vector<std::string>& arguments, size_t& i, std::string& lines,
                         std::string& error)
{
    const std::string& argument = arguments[i];
    for (const Switch& entry : kSwitches) {
        if (argument == entry.option) {
            lines += std::string(entry.line) + "\n";
            return 1;
        }
    }
    // Options that may carry "=VALUE".
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const bool hasValue = equals != std::string::npos;
    const std::string given = hasValue ? argument.substr(equals + 1) : std::string();
    if (name == "--normalize-numbers") {
        lines += "NormalizeNumber=1\n";
        if (hasValue) {
            if (given.empty() || given.size() > 2 || given.find_first_not_of("0123456789") != std::string::npos
                || std::stoi(given) > 10)
                return Fail(error, "option --normalize-numbers takes a number of decimals from 0 to 10, not '" + given + "'");
            lines += "DecimalPlaces=" + given + "\n";
        }
        return 1;
    }
    if (name == "--normalize-dates") {
        const std::string mode = hasValue ? given : "both";
        const char* value = mode == "both" ? "1" : mode == "date" ? "2" : mode == "time" ? "3" : nullptr;
        if (!value)
            return Fail(error, "option --normalize-dates takes date, time or both, not '" + given + "'");
        lines += std::string("NormalizeDate=") + value + "\n";
        return 1;
    }
    // Options with a value, as "--name VALUE" or "--name=VALUE".
    static constexpr std::array<std::string_view, 6> kWithValue = {"--level", "--ignore", "--key", "--key-element",
                                                                   "--encoding", "--validation"};
    bool known = false;
    for (const std::string_view option : kWithValue)
        known = known || name == option;
    if (!known)
        return 0;
    std::string value = given;
    if (!hasValue) {
        if (i + 1 >= arguments.size())
            return Fail(error, "option " + name + " needs a value");
        value = arguments[++i];
    }
    if (name == "--level") {
        static constexpr std::array<std::string_view, 4> kLevels = {"strict", "fast", "normal", "full"};
        for (size_t level = 0; level < kLevels.size(); ++level) {
            if (value == kLevels[level] || value == std::to_string(level)) {
                lines += "CompareLevel=" + std::to_string(level) + "\n";
                return 1;
            }
        }
        return Fail(error, "option --level takes strict, fast, normal or full, not '" + value + "'");
    }
    if (name == "--validation") {
        // SchemaValidation: 0 auto, 1 never, 2 always.
        const char* number = value == "auto" ? "0" : value == "never" ? "1" : value == "always" ? "2" : nullptr;
        if (!number)
            return Fail(error, "option --validation takes never, auto or always, not '" + value + "'");
        lines += std::string("SchemaValidation=") + number + "\n";
        return 1;
    }
    if (name == "--ignore") {
        std::string line;
        if (!IgnoreLine(value, line))
            return Fail(error, "option --ignore takes ELEMENT or a path like catalog/book/price, optionally "
                               "followed by /text() and by @* or @NAME,NAME; not '" + value + "'");
        lines += line + "\n";
        return 1;
    }
    if (name == "--key") {
        const size_t at = value.rfind('@');
        const std::string path = at == std::string::npos ? std::string() : ListPath(value.substr(0, at));
        const std::string attribute = at == std::string::npos ? std::string() : value.substr(at + 1);
        if (path.empty() || !SafeInLine(path) || !SafeInLine(attribute) || (path + attribute).find('|') != std::string::npos)
            return Fail(error, "option --key takes ELEMENT@ATTRIBUTE (the element may be a path), not '" + value + "'");
        lines += "KeyAttribute=" + path + "|" + attribute + "\n";
        return 1;
    }
    if (name == "--key-element") {
        const std::string path = ListPath(value);
        if (path.empty() || !SafeInLine(path) || path.find('>') == std::string::npos)
            return Fail(error, "option --key-element takes ELEMENT/CHILD (the element may be a path), not '" + value + "'");
        lines += "KeyElement=" + path + "\n";
        return 1;
    }
    // --encoding
    Encoding encoding;
    encoding.ParseName(FromUtf8(value));
    if (!SafeInLine(value) || encoding.IsNone())
        return Fail(error, "option --encoding: unknown encoding '" + value + "'");
    lines += "UseEncoding=1\nEncoding=" + value + "\n";
    return 1;
}

}  // namespace velmark
