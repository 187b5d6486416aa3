/*
 * Writes the outcome of one comparison as a JSON document or a JUnit XML report. Both rely on
 * StatusOf, which folds the result code and any error text into identical, different or error. The
 * JSON document always carries the version, both file names, the result and the status. Settings,
 * lists, counts and similarity appear only when a summary is attached, and differences only when a
 * list is. The JUnit report holds one test case that passes, fails with a count message and the
 * shown differences, or errors with the message.
 */
#include "cli/MachineOutput.h"

#include "cli/ShowText.h"
#include "cli/TerminalText.h"
#include "library/tarvex.h"
#include "platform/Utf.h"

#include <charconv>
#include <cstdio>

namespace velmark {
namespace {

std::string Number(double value)
{
    char buffer[32];
    // The value is printed with two decimals, then trailing zeros and a bare point are cut: 66.670
    // gives "66.67", 50.00 gives "50", 0.5 gives "0.5", 0 gives "0".
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// A settings value as JSON: a number when the whole value is a decimal integer.
std::string SettingValue(const std::string& value)
{
    long long number = 0;
    const char* end = value.data() + value.size();
    // from_chars accepts a leading '-' but no '+' or spaces, and the whole value must be consumed.
    // So "2" gives 2 and "-1" gives -1, while "2x", "" and out-of-range digits stay strings. "007"
    // is rewritten as 7.
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (!value.empty() && error == std::errc() && stop == end)
        return std::to_string(number);
    return JsonString(std::string_view(value));
}

std::string PlaceJson(const Place& place)
{
    return "{\"path\": " + JsonString(place.path) + ", \"line\": " + std::to_string(place.line)
        + ", \"column\": " + std::to_string(place.column) + "}";
}

// An attribute's change carries its name; the element's name and text are known by their key.
enum class NameField { Omitted, Written };

std::string ChangeJson(const ValueChange& change, NameField name)
{
    std::string out = "{";
    if (name == NameField::Written)
        out += "\"name\": " + JsonString(change.name) + ", ";
    // A side without a value is written as null, so an attribute only on the second file gives
    // "old": null.
    out += "\"old\": " + (change.hasOld ? JsonString(change.oldValue) : std::string("null"));
    out += ", \"new\": " + (change.hasNew ? JsonString(change.newValue) : std::string("null")) + "}";
    return out;
}

std::string DifferenceJson(const Difference& d)
{
    // Entries are indented four spaces to sit inside the differences array. Keys for absent places
    // and unchanged parts are left out.
    std::string out = "    {\"kind\": \"" + std::string(KindName(d.kind)) + "\"";
    if (d.first.present)
        out += ", \"first\": " + PlaceJson(d.first);
    if (d.second.present)
        out += ", \"second\": " + PlaceJson(d.second);
    if (d.nameChanged)
        out += ", \"name\": " + ChangeJson(d.name, NameField::Omitted);
    if (!d.attributes.empty()) {
        out += ", \"attributes\": [";
        for (size_t i = 0; i < d.attributes.size(); ++i)
            out += (i ? ", " : "") + ChangeJson(d.attributes[i], NameField::Written);
        out += "]";
    }
    if (d.textChanged)
        out += ", \"text\": " + ChangeJson(d.text, NameField::Omitted);
    return out + "}";
}

std::string XmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace

const char* StatusOf(const CallOutcome& outcome)
{
    // Any error text, or a result code above TARVEX_ADDED_OR_DELETED, is an error; of the
    // remaining codes only TARVEX_IDENTICAL counts as identical.
    if (!outcome.error.empty() || outcome.result > TARVEX_ADDED_OR_DELETED)
        return "error";
    return outcome.result == TARVEX_IDENTICAL ? "identical" : "different";
}

std::string JsonString(std::string_view utf8)
{
    return JsonString(FromUtf8(utf8));
}

std::string JsonDocument(const CallOutcome& outcome)
{
    std::string out = "{\n";
    // The version splits as value / 100 and value % 100 with no zero padding, so 203 gives "2.3"
    // and 210 gives "2.10".
    out += "  \"version\": \"" + std::to_string(TARVEX_VERSION / 100) + "." + std::to_string(TARVEX_VERSION % 100) + "\",\n";
    const CallSummary* s = outcome.summary;
    out += "  \"first\": {\"file\": " + JsonString(std::string_view(outcome.first));
    if (s)
        out += ", \"elements\": " + std::to_string(s->firstElements);
    out += "},\n  \"second\": {\"file\": " + JsonString(std::string_view(outcome.second));
    if (s)
        out += ", \"elements\": " + std::to_string(s->secondElements);
    out += "},\n";
    out += "  \"result\": " + std::to_string(outcome.result) + ",\n";
    out += "  \"status\": \"" + std::string(StatusOf(outcome)) + "\",\n";
    if (!outcome.error.empty())
        out += "  \"error\": " + JsonString(std::string_view(outcome.error)) + ",\n";
    // Without a summary, as after a failed call, the settings, lists, counts and similarity keys
    // are omitted entirely.
    if (s) {
        out += "  \"settings\": {";
        for (size_t i = 0; i < s->settings.size(); ++i)
            out += std::string(i ? ", " : "") + JsonString(std::string_view(s->settings[i].first)) + ": "
                + SettingValue(s->settings[i].second);
        out += "},\n  \"lists\": [";
        for (size_t i = 0; i < s->lists.size(); ++i)
            out += (i ? ", " : "") + JsonString(std::string_view(s->lists[i]));
        out += "],\n";
        out += "  \"counts\": {\"identical\": " + std::to_string(s->identical) + ", \"different\": "
            + std::to_string(s->different) + ", \"changed\": " + std::to_string(s->changed) + ", \"ignored\": "
            + std::to_string(s->ignored) + ", \"deleted\": " + std::to_string(s->deleted) + ", \"added\": "
            + std::to_string(s->added) + "},\n";
        out += "  \"similarity\": " + Number(s->similarity) + ",\n";
    }
    out += "  \"differences\": [";
    // A missing or empty list gives "[]" on one line. Otherwise each entry takes its own line,
    // with commas between, and the bracket closes indented two spaces.
    if (outcome.differences && !outcome.differences->empty()) {
        out += "\n";
        const std::vector<Difference>& list = *outcome.differences;
        for (size_t i = 0; i < list.size(); ++i) {
            out += DifferenceJson(list[i]);
            out += i + 1 < list.size() ? ",\n" : "\n";
        }
        out += "  ";
    }
    out += "]\n}\n";
    return out;
}

std::string JunitDocument(const CallOutcome& outcome)
{
    const std::string status = StatusOf(outcome);
    // The status is one of three words, so at most one of failed and error holds.
    const bool failed = status == "different";
    const bool error = status == "error";
    const std::string counts = std::string(" tests=\"1\" failures=\"") + (failed ? "1" : "0") + "\" errors=\""
        + (error ? "1" : "0") + "\"";
    // File names go through terminal escaping first, then XML escaping when written.
    const std::string name = EscapeForTerminal(FromUtf8(outcome.first)) + " vs " + EscapeForTerminal(FromUtf8(outcome.second));
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<testsuites name=\"tarvex\"" + counts + ">\n";
    out += "  <testsuite name=\"tarvex\"" + counts + " skipped=\"0\">\n";
    out += "    <testcase classname=\"tarvex\" name=\"" + XmlEscaped(name) + "\"";
    // An identical pair gives a self-closing test case with no child.
    if (!failed && !error)
        return out + "/>\n  </testsuite>\n</testsuites>\n";
    out += ">\n";
    if (error) {
        const std::string message = EscapeForTerminal(FromUtf8(outcome.error));
        out += "      <error type=\"error\" message=\"" + XmlEscaped(message) + "\">" + XmlEscaped(message) + "</error>\n";
    } else {
        // The different path reads the summary without a null check, so a caller must supply one
        // with any outcome that is not an error.
        const CallSummary& s = *outcome.summary;
        const std::string message = "NOT IDENTICAL: " + std::to_string(s.deleted) + " deleted, " + std::to_string(s.added)
            + " added, " + std::to_string(s.changed) + " changed, similarity " + Number(s.similarity) + "%";
        out += "      <failure type=\"different\" message=\"" + XmlEscaped(message) + "\">";
        // The failure body is the escaped ShowText of the list, with false as its second argument;
        // it is empty when no list is attached.
        if (outcome.differences)
            out += XmlEscaped(ShowText(*outcome.differences, false));
        out += "</failure>\n";
    }
    return out + "    </testcase>\n  </testsuite>\n</testsuites>\n";
}

}  // namespace velmark
