// tarvex: compares two XML files with the library's engine and exits as diff and cmp do.
#include "cli/CommandLine.h"
#include "cli/Differences.h"
#include "cli/MachineOutput.h"
#include "cli/ShowText.h"
#include "cli/TerminalText.h"
#include "library/Tarvex.h"
#include "library/tarvex.h"
#include "platform/Utf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velmark {
namespace {

constexpr int kExitIdentical = 0;
constexpr int kExitDifferent = 1;
constexpr int kExitTrouble = 2;

// The program has no boxes: the report goes to standard output, every other message to
// standard error. The library sends its messages here when the process has no terminal.
int ConsoleBox(void*, const char* caption, const char* text, int, int)
{
    // A message may quote the documents: nothing in it may drive the terminal.
    const std::string safe = SafeMessageText(text);
    if (std::strcmp(caption, "Comparison result") == 0) {
        std::fputs(safe.c_str(), stdout);
        std::fputc('\n', stdout);
    } else {
        std::fprintf(stderr, "%s: %s\n", SafeMessageText(caption).c_str(), safe.c_str());
    }
    return TARVEX_ANSWER_OK;
}

const char* TroubleText(int code)
{
    switch (code) {
    case TARVEX_INVALID_ARGUMENTS: return "invalid arguments";
    case TARVEX_SETTINGS_NOT_OPENED: return "the settings file cannot be opened";
    case TARVEX_FILE_NOT_OPENED: return "one of the two XML files cannot be opened for reading";
    case TARVEX_LOAD_FAILED: return "loading failed: the parser reported errors";
    default: return "unexpected result";
    }
}

int ExitStatus(int code)
{
    if (code == TARVEX_IDENTICAL)
        return kExitIdentical;
    if (code == TARVEX_CHANGED_ONLY || code == TARVEX_ADDED_OR_DELETED)
        return kExitDifferent;
    return kExitTrouble;
}

int UsageError(const std::string& error)
{
    std::fprintf(stderr, "tarvex: %s\nTry 'tarvex --help' for more information.\n", error.c_str());
    return kExitTrouble;
}

int Trouble(const std::string& error)
{
    std::fprintf(stderr, "tarvex: %s\n", error.c_str());
    return kExitTrouble;
}

// The UTF-16 path of an argument; false when the bytes are not UTF-8 (they would name another file).
bool PathOf(const std::string& argument, std::u16string& path)
{
    if (!IsValidUtf8(argument))
        return false;
    path = FromUtf8(argument);
    return true;
}

// The file the library writes for a result path: ".xml" is added to a name without any ".".
std::string ResultFileName(const std::string& result)
{
    return result.find('.') == std::string::npos ? result + ".xml" : result;
}

// Which input the result document would replace (compared by device and inode), or null.
const char* ResultReplacesInput(const CommandLine& line)
{
    struct stat target {};
    if (line.result.empty() || stat(ResultFileName(line.result).c_str(), &target) != 0)
        return nullptr;
    const std::pair<const std::string*, const char*> inputs[] = {
        {&line.first, "the first XML file"}, {&line.second, "the second XML file"}, {&line.settingsFile, "the settings file"}};
    for (const auto& [path, what] : inputs) {
        struct stat input {};
        if (!path->empty() && stat(path->c_str(), &input) == 0 && input.st_dev == target.st_dev
            && input.st_ino == target.st_ino)
            return what;
    }
    return nullptr;
}

bool ColorWanted(CommandLine::Color color)
{
    if (color != CommandLine::Color::Auto)
        return color == CommandLine::Color::Always;
    const char* noColor = std::getenv("NO_COLOR");
    return isatty(STDOUT_FILENO) && !(noColor && *noColor);
}

int Run(const CommandLine& line)
{
    std::u16string paths[4];
    const std::string* arguments[4] = {&line.first, &line.second, &line.result, &line.settingsFile};
    for (int i = 0; i < 4; ++i) {
        if (!PathOf(*arguments[i], paths[i]))
            return UsageError("'" + *arguments[i] + "' is not a UTF-8 path");
    }
    if (const char* input = ResultReplacesInput(line))
        return Trouble("the result document '" + ResultFileName(line.result) + "' is " + input +
                       "; write it under another name");

    const bool machine = line.format != CommandLine::Format::Text;
    const bool list = machine || line.show == CommandLine::Show::On
        || (line.show == CommandLine::Show::Auto && !line.batch && line.result.empty() && isatty(STDOUT_FILENO));
    DifferenceCollector collector(line.showIgnored);
    CallExtras extras;
    extras.settingsLines = line.settingsLines;
    extras.inspector = list ? &collector : nullptr;
    extras.showReport = !machine;
    // What the library prints is collected and printed after the call with its control
    // characters escaped: on standard output, or on standard error when standard output holds
    // only the JSON or JUnit document.
    char* printed = nullptr;
    size_t printedSize = 0;
    extras.console = open_memstream(&printed, &printedSize);

    std::fflush(stdout);
    Tarvex tarvex;
    tarvex.SetMessageSink(ConsoleBox, nullptr);
    const int code = tarvex.Compare(paths[0], paths[1], paths[2], line.Flags(), paths[3], &extras);
    tarvex.ClearMem();
    if (extras.console) {
        std::fclose(extras.console);
        if (printedSize)
            std::fputs(SafeMessageText(std::string_view(printed, printedSize)).c_str(), machine ? stderr : stdout);
        std::free(printed);
    }
    std::fflush(stdout);

    CallOutcome outcome;
    outcome.first = line.first;
    outcome.second = line.second;
    outcome.result = code;
    const bool compared = code >= TARVEX_IDENTICAL && code <= TARVEX_ADDED_OR_DELETED;
    if (!compared)
        outcome.error = TroubleText(code);
    else if (extras.resultFailed)
        outcome.error = "the result document was not written: " + ToUtf8(extras.resultError);
    if (compared && collector.Summary().compared) {
        outcome.summary = &collector.Summary();
        outcome.differences = &collector.Differences();
    }

    if (line.format == CommandLine::Format::Json)
        std::fputs(JsonDocument(outcome).c_str(), stdout);
    else if (line.format == CommandLine::Format::Junit)
        std::fputs(JunitDocument(outcome).c_str(), stdout);
    else if (list && outcome.differences)
        std::fputs(ShowText(*outcome.differences, ColorWanted(line.color)).c_str(), stdout);
    if (std::fflush(stdout) != 0)
        return Trouble(std::string("standard output: ") + std::strerror(errno));

    if (!compared)
        std::fprintf(stderr, "tarvex: %s (result %d)\n", TroubleText(code), code);
    else if (extras.resultFailed) {
        std::string reason = ToUtf8(extras.resultError);
        for (char& c : reason)
            if (c == '\n')
                c = ' ';
        std::fprintf(stderr, "tarvex: the result document was not written: %s\n", reason.c_str());
        if (!line.libraryCode)
            return kExitTrouble;
    }
    return line.libraryCode ? code : ExitStatus(code);
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    // A file size limit makes a write fail with a message instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    using velmark::CommandLine;
    const CommandLine line = velmark::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(velmark::UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("tarvex %d.%02d\n", TARVEX_VERSION / 100, TARVEX_VERSION % 100);
        return 0;
    case CommandLine::Action::UsageError:
        return velmark::UsageError(line.error);
    case CommandLine::Action::Compare:
        break;
    }
    return velmark::Run(line);
}
