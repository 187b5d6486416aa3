// tarvex: compares two XML files through libtarvex and exits as diff and cmp do.
#include "cli/CommandLine.h"
#include "library/tarvex.h"
#include "platform/Utf.h"

#include <cstdio>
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
    if (std::strcmp(caption, "Comparison result") == 0) {
        std::fputs(text, stdout);
        std::fputc('\n', stdout);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption, text);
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

// The UTF-16 path of an argument; false when the bytes are not UTF-8 (they would name another file).
bool PathOf(const std::string& argument, std::u16string& path)
{
    if (!IsValidUtf8(argument))
        return false;
    path = FromUtf8(argument);
    return true;
}

int Run(const CommandLine& line)
{
    std::u16string paths[4];
    const std::string* arguments[4] = {&line.first, &line.second, &line.result, &line.settingsFile};
    for (int i = 0; i < 4; ++i) {
        if (!PathOf(*arguments[i], paths[i]))
            return UsageError("'" + *arguments[i] + "' is not a UTF-8 path");
    }
    std::fflush(stdout);
    TarvexSetMessageSink(ConsoleBox, nullptr);
    const int code = CompareXMLW(paths[0].c_str(), paths[1].c_str(), paths[2].c_str(), line.Flags(), paths[3].c_str());
    ClearMem();
    std::fflush(stdout);
    if (code < TARVEX_IDENTICAL || code > TARVEX_ADDED_OR_DELETED)
        std::fprintf(stderr, "tarvex: %s (result %d)\n", TroubleText(code), code);
    return line.libraryCode ? code : ExitStatus(code);
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    using velmark::CommandLine;
    const CommandLine line = velmark::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(velmark::UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("tarvex %d.%02d\n", GetTARVEXVersion() / 100, GetTARVEXVersion() % 100);
        return 0;
    case CommandLine::Action::UsageError:
        return velmark::UsageError(line.error);
    case CommandLine::Action::Compare:
        break;
    }
    return velmark::Run(line);
}
