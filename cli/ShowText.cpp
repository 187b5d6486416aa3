/*
 * Renders differences as terminal lines, one header per difference followed by an indented line
 * for each changed name, attribute or text. The header shows the kind, the path and the positions
 * on each side present. Colour, when asked for, wraps the kind in bold or dim colours and, inside
 * values, only the differing pieces in red (old) or green (new). Each piece is reset right after
 * it. Values pass through ShortenValue and EscapeForTerminal, so quotes and control characters
 * inside them cannot break the quoting or reach the terminal raw.
 */
#include "cli/ShowText.h"

#include "cli/TerminalText.h"

namespace velmark {
namespace {

constexpr const char* kReset = "\033[0m";
constexpr const char* kOld = "\033[31m";  // red
constexpr const char* kNew = "\033[32m";  // green

// The empty string after the switch is returned for a kind the switch does not list.
const char* KindColor(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::Deleted: return "\033[1;31m";
    case DifferenceKind::Added: return "\033[1;32m";
    case DifferenceKind::Changed: return "\033[1;33m";
    case DifferenceKind::Ignored: return "\033[2m";
    }
    return "";
}

std::string Position(const Place& place)
{
    return std::to_string(place.line) + ":" + std::to_string(place.column);
}

// Wraps the value in quotes, marking cut ends with "...". With color null, the differing pieces
// are printed without highlighting.
void AppendValue(std::string& out, const std::u16string& value, const Spans& spans, const char* color)
{
    const ShownValue shown = ShortenValue(value, spans);
    out += '"';
    if (shown.cutBefore)
        out += "...";
    for (const ValuePiece& piece : shown.pieces) {
        const std::string text = EscapeForTerminal(piece.text, Escaping::QuotedValue);
        if (color && piece.differs)
            out += color + text + kReset;
        else
            out += text;
    }
    if (shown.cutAfter)
        out += "...";
    out += '"';
}

// A side without a value prints "(none)", as in an attribute added in the second file.
void AppendChange(std::string& out, const std::string& label, const ValueChange& change, bool color)
{
    out += "    " + label + ": ";
    if (change.hasOld)
        AppendValue(out, change.oldValue, change.oldSpans, color ? kOld : nullptr);
    else
        out += "(none)";
    out += " -> ";
    if (change.hasNew)
        AppendValue(out, change.newValue, change.newSpans, color ? kNew : nullptr);
    else
        out += "(none)";
    out += '\n';
}

}  // namespace

std::string ShowText(const std::vector<Difference>& differences, bool color)
{
    std::string out;
    for (const Difference& d : differences) {
        if (color)
            out += KindColor(d.kind);
        out += KindName(d.kind);
        if (color)
            out += kReset;
        out += ' ';
        // A deleted element exists only in the first file and an added one only in the second, so
        // the path comes from whichever side is present.
        const Place& main = d.first.present ? d.first : d.second;
        out += EscapeForTerminal(main.path);
        // A second path is printed only when both sides exist and their paths differ.
        if (d.first.present && d.second.present && d.first.path != d.second.path)
            out += " -> " + EscapeForTerminal(d.second.path);
        out += "  (";
        if (d.first.present)
            out += "first " + Position(d.first);
        if (d.first.present && d.second.present)
            out += ", ";
        if (d.second.present)
            out += "second " + Position(d.second);
        out += ")\n";
        if (d.nameChanged)
            AppendChange(out, "name", d.name, color);
        for (const ValueChange& attribute : d.attributes)
            AppendChange(out, "@" + EscapeForTerminal(attribute.name), attribute, color);
        if (d.textChanged)
            AppendChange(out, "text", d.text, color);
    }
    return out;
}

}  // namespace velmark
