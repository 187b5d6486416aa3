// tarvex: compares two XML files (or every pair of a list) with the library's engine and exits
// as diff and cmp do.
#include "cli/CommandLine.h"
#include "cli/PairRun.h"
#include "cli/Pairs.h"
#include "library/Tarvex.h"
#include "library/tarvex.h"
#include "platform/Signals.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace velmark {
namespace {

constexpr int kExitTrouble = 2;

// Usage errors quote the arguments: nothing in them may drive the terminal.
int UsageError(const std::string& error)
{
    std::fprintf(stderr, "tarvex: %s\nTry 'tarvex --help' for more information.\n", SafeArgument(error).c_str());
    return kExitTrouble;
}

int Run(const CommandLine& line)
{
    PairRequest pair;
    pair.first = line.first;
    pair.second = line.second;
    pair.result = line.result;
    std::fflush(stdout);
    Tarvex tarvex;
    const PairOutput output = ComparePair(tarvex, line, pair);
    std::fwrite(output.out.data(), 1, output.out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarvex: standard output: %s\n", std::strerror(errno));
        return kExitTrouble;
    }
    std::fwrite(output.err.data(), 1, output.err.size(), stderr);
    return output.status;
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    // A file size limit makes a write fail with a message instead of ending the program.
    velmark::IgnoreFileSizeSignal();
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
    return line.pairs ? velmark::RunPairs(line) : velmark::Run(line);
}
