#include "cli/PairRun.h"

#include "cli/Differences.h"
#include "cli/MachineOutput.h"
#include "cli/ShowText.h"
#include "cli/TerminalText.h"
#include "library/Tarvex.h"
#include "library/tarvex.h"
#include "platform/Environment.h"
#include "platform/FileFacts.h"
#include "platform/Terminal.h"
#include "platform/Utf.h"

#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>

namespace velmark {
namespace {

constexpr int kExitIdentical = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

// A parser message's question is for a window; in a shell it means nothing.
constexpr std::string_view kQuestion = "\nContinue?";

// The program has no boxes: the report goes to standard output, every other message to
// standard error, both gathered for the pair. The library sends its messages here when the
// process has no terminal.
int ConsoleBox(void* user, const char* caption, const char* text, int, int)
{
    PairOutput& output = *static_cast<PairOutput*>(user);
    // A message may quote the documents: nothing in it may drive the terminal.
    std::string_view body = text;
    if (body.size() >= kQuestion.size() && body.substr(body.size() - kQuestion.size()) == kQuestion)
        body.remove_suffix(kQuestion.size());
    const std::string safe = SafeMessageText(body);
    if (std::strcmp(caption, "Comparison result") == 0)
        output.out += safe + "\n";
    else
        output.err += SafeMessageText(caption) + ": " + safe + "\n";
    return TARVEX_ANSWER_OK;
}

const char* TroubleText(int code)
{
    switch (code) {
    case TARVEX_INVALID_ARGUMENTS: return "invalid arguments";
    case TARVEX_SETTINGS_NOT_OPENED: return "the settings file cannot be opened";
    case TARVEX_FILE_NOT_OPENED: return "cannot be opened for reading";
    case TARVEX_LOAD_FAILED: return "loading failed: the parser reported errors";
    default: return "unexpected result";
    }
}

// The reason of a failed call, naming the file a load was about.
std::string TroubleOf(int code, std::optional<Side> failedSide, const PairRequest& pair)
{
    if ((code == TARVEX_FILE_NOT_OPENED || code == TARVEX_LOAD_FAILED) && failedSide) {
        const std::string& path = failedSide == Side::First ? pair.first : pair.second;
        return std::string(failedSide == Side::First ? "the first" : "the second") + " XML file '" + SafeArgument(path) + "': "
            + TroubleText(code);
    }
    if (code == TARVEX_FILE_NOT_OPENED)
        return "one of the two XML files cannot be opened for reading";
    return TroubleText(code);
}

int ExitStatus(int code)
{
    if (code == TARVEX_IDENTICAL)
        return kExitIdentical;
    if (code == TARVEX_CHANGED_ONLY || code == TARVEX_ADDED_OR_DELETED)
        return kExitDifferent;
    return kExitTrouble;
}

// The file the library writes for a result path: ".xml" is added to a name without any ".".
std::string ResultFileName(const std::string& result)
{
    return result.find('.') == std::string::npos ? result + ".xml" : result;
}

// Which input the result document would replace (compared by device and inode), or null.
const char* ResultReplacesInput(const CommandLine& line, const PairRequest& pair)
{
    const auto target = pair.result.empty() ? std::nullopt : IdentifyFile(ResultFileName(pair.result));
    if (!target)
        return nullptr;
    const std::pair<const std::string*, const char*> inputs[] = {
        {&pair.first, "the first XML file"}, {&pair.second, "the second XML file"}, {&line.settingsFile, "the settings file"}};
    for (const auto& [path, what] : inputs) {
        if (!path->empty() && IdentifyFile(*path) == target)
            return what;
    }
    return nullptr;
}

bool ColorWanted(CommandLine::Color color)
{
    if (color != CommandLine::Color::Auto)
        return color == CommandLine::Color::Always;
    return StandardOutputIsTerminal() && EnvironmentValue("NO_COLOR").empty();
}

// A JSON document on one line: its line breaks and indentation lie outside every string (a
// string holds "\n", never a line break).
std::string OneLine(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '\n') {
            out += json[i];
            continue;
        }
        while (i + 1 < json.size() && json[i + 1] == ' ')
            ++i;
    }
    return out + "\n";
}

std::string Laid(const std::string& json, JsonLayout layout)
{
    return layout == JsonLayout::OneLine ? OneLine(json) : json;
}

// Calls `take` with each well-formed stretch of `bytes` and the one byte after it that is not
// (null at the end).
template <typename Take>
void ForEachStretch(std::string_view bytes, Take take)
{
    size_t start = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = Utf8SequenceLength(bytes, i);
        if (length) {
            i += length;
            continue;
        }
        take(bytes.substr(start, i - start), &bytes[i]);
        start = ++i;
    }
    take(bytes.substr(start), nullptr);
}

std::string HexByte(char byte)
{
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(byte));
    return hex;
}

// A name for a document (JSON or JUnit escape it further): bytes that are not UTF-8 as \xHH.
std::string SafeName(std::string_view bytes)
{
    std::string out;
    ForEachStretch(bytes, [&](std::string_view valid, const char* bad) {
        out += valid;
        if (bad)
            out += HexByte(*bad);
    });
    return out;
}

// What the program prints for a pair that was refused or failed before or in the call.
PairOutput Refused(const CommandLine& line, const PairRequest& pair, int code, const std::string& reason,
                   JsonLayout layout)
{
    PairOutput output;
    CallOutcome outcome;
    outcome.first = SafeName(pair.first);
    outcome.second = SafeName(pair.second);
    outcome.result = code;
    outcome.error = reason;
    if (line.format == CommandLine::Format::Json)
        output.out = Laid(JsonDocument(outcome), layout);
    else if (line.format == CommandLine::Format::Junit)
        output.out = JunitDocument(outcome);
    output.err = "tarvex: " + reason + "\n";
    output.status = line.libraryCode ? code : kExitTrouble;
    return output;
}

}  // namespace

std::string SafeArgument(std::string_view bytes)
{
    std::string out;
    ForEachStretch(bytes, [&](std::string_view valid, const char* bad) {
        out += EscapeForTerminal(FromUtf8(valid), Escaping::Message);
        if (bad)
            out += HexByte(*bad);
    });
    return out;
}

namespace {

// The refusal of a pair that is not called at all, with the paths of the call otherwise.
std::optional<PairOutput> RefusedBeforeCall(const CommandLine& line, const PairRequest& pair, std::u16string (&paths)[4],
                                            JsonLayout layout)
{
    if (!pair.problem.empty())
        return Refused(line, pair, TARVEX_INVALID_ARGUMENTS, pair.problem, layout);
    if (pair.resultGiven && pair.result.empty())
        return Refused(line, pair, TARVEX_INVALID_ARGUMENTS, "the name of the result document is empty", layout);
    const std::string* arguments[4] = {&pair.first, &pair.second, &pair.result, &line.settingsFile};
    for (int i = 0; i < 4; ++i) {
        if (!IsValidUtf8(*arguments[i]))
            return Refused(line, pair, TARVEX_INVALID_ARGUMENTS, "'" + SafeArgument(*arguments[i]) + "' is not a UTF-8 path",
                           layout);
        paths[i] = FromUtf8(*arguments[i]);
    }
    if (const char* input = ResultReplacesInput(line, pair))
        return Refused(line, pair, TARVEX_INVALID_ARGUMENTS,
                       "the result document '" + SafeArgument(ResultFileName(pair.result)) + "' is " + input
                           + "; write it under another name",
                       layout);
    return std::nullopt;
}

// The library call. What the library prints is collected and kept with its control characters
// escaped: for standard output, or for standard error when standard output holds only the
// machine document.
int CallLibrary(Tarvex& tarvex, const CommandLine& line, const std::u16string (&paths)[4], CallExtras& extras,
                PairOutput& output)
{
    char* printed = nullptr;
    size_t printedSize = 0;
    extras.console = open_memstream(&printed, &printedSize);
    tarvex.SetMessageSink(ConsoleBox, &output);
    const int code = tarvex.Compare(paths[0], paths[1], paths[2], line.Flags(), paths[3], &extras);
    if (extras.console) {
        std::fclose(extras.console);
        const std::string text = SafeMessageText(std::string_view(printed, printedSize));
        (extras.showReport ? output.out : output.err) += text;
        std::free(printed);
    }
    return code;
}

bool Compared(int code) { return code >= TARVEX_IDENTICAL && code <= TARVEX_ADDED_OR_DELETED; }

// What the call came to, for the machine documents and the list.
CallOutcome OutcomeOf(const PairRequest& pair, int code, const CallExtras& extras, const DifferenceCollector& collector)
{
    CallOutcome outcome;
    outcome.first = pair.first;
    outcome.second = pair.second;
    outcome.result = code;
    if (!Compared(code))
        outcome.error = TroubleOf(code, extras.failedSide, pair);
    else if (extras.resultFailed)
        outcome.error = "the result document was not written: " + ToUtf8(extras.resultError);
    if (Compared(code) && collector.Summary().compared) {
        outcome.summary = &collector.Summary();
        outcome.differences = &collector.Differences();
    }
    return outcome;
}

// The exit status and the trouble for standard error: a failed call, or a result document that
// was not written.
void AddStatus(const CommandLine& line, const CallOutcome& outcome, const CallExtras& extras, PairOutput& output)
{
    const int code = outcome.result;
    output.status = line.libraryCode ? code : ExitStatus(code);
    if (!Compared(code)) {
        output.err += "tarvex: " + outcome.error + " (result " + std::to_string(code) + ")\n";
    } else if (extras.resultFailed) {
        std::string reason = ToUtf8(extras.resultError);
        for (char& c : reason)
            if (c == '\n')
                c = ' ';
        output.err += "tarvex: the result document was not written: " + SafeArgument(reason) + "\n";
        if (!line.libraryCode)
            output.status = kExitTrouble;
    }
}

}  // namespace

PairOutput ComparePair(Tarvex& tarvex, const CommandLine& line, const PairRequest& pair, JsonLayout layout)
{
    std::u16string paths[4];
    if (std::optional<PairOutput> refused = RefusedBeforeCall(line, pair, paths, layout))
        return std::move(*refused);

    PairOutput output;
    const bool machine = line.format != CommandLine::Format::Text;
    const bool list = machine || line.show == CommandLine::Show::On
        || (line.show == CommandLine::Show::Auto && !line.batch && pair.result.empty() && StandardOutputIsTerminal());
    DifferenceCollector collector(line.showIgnored);
    CallExtras extras;
    extras.settingsLines = line.settingsLines;
    extras.inspector = list ? &collector : nullptr;
    extras.showReport = !machine;
    const int code = CallLibrary(tarvex, line, paths, extras, output);
    const CallOutcome outcome = OutcomeOf(pair, code, extras, collector);

    if (line.format == CommandLine::Format::Json)
        output.out += Laid(JsonDocument(outcome), layout);
    else if (line.format == CommandLine::Format::Junit)
        output.out += JunitDocument(outcome);
    else if (list && outcome.differences)
        output.out += ShowText(*outcome.differences, ColorWanted(line.color));
    AddStatus(line, outcome, extras, output);
    return output;
}

}  // namespace velmark
