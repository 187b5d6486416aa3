// dorvane: compares every XML file of one folder with the file of the same name in another.
// The unattended test mode runs without a display; otherwise the program opens its window
// (when built with the window).

#include <cstdio>
#include <string>
#include <vector>

#include "folders/scan/CommandLine.h"
#include "folders/scan/ComparisonStart.h"
#include "folders/scan/ComparisonWorker.h"
#include "folders/scan/PairComparer.h"
#include "folders/scan/TestLog.h"
#include "library/tarvex.h"
#include "platform/FileStore.h"
#include "platform/Utf.h"

#ifdef VELMARK_DORVANE_WINDOW
#include "folders/window/WindowProgram.h"
#endif

namespace velmark {
namespace {

// Test mode shows no rows; the totals go to the test log.
class DiscardingSink : public RowSink {
public:
    void RowAppended(std::unique_ptr<ResultRow>) override {}
    void RunEnded(const FolderTotals&) override {}
};

// The check boxes of the window start from the stored values; nothing is written back.
void ReadStoredOptions(MessageRouter& router, ComparisonInputs& inputs)
{
    const FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadOnly, &router);
    inputs.includeSubDirs = store.ReadDword(kRecentKey, u"IncludeSubDirs").value_or(0) != 0;
    inputs.useUnc = store.ReadDword(kRecentKey, u"UseUNC").value_or(0) != 0;
}

int RunTestMode(const CommandLine& commandLine, MessageRouter& router)
{
    ComparisonInputs inputs;
    inputs.firstFolder = commandLine.firstFolder;
    inputs.secondFolder = commandLine.secondFolder;
    inputs.optionsFile = commandLine.optionsFile;
    ReadStoredOptions(router, inputs);
    PreparedRun run;
    if (PrepareComparison(inputs, router, run) != StartRefusal::None)
        return 1;  // without a window nobody could correct the input: end instead of waiting

    TarvexComparer comparer(TarvexFunctions{&CompareXMLW, &GetTARVEXVersion, &ClearMem});
    DiscardingSink sink;
    ComparisonWorker worker(comparer, sink, router);
    worker.Start(std::move(run.settings), std::move(run.left), std::move(run.right));
    worker.Wait();
    return PrintLogFile(worker.Totals(), router) ? 0 : 1;
}

constexpr const char* kUsage =
    "Usage: dorvane [FIRST-FOLDER SECOND-FOLDER [OPTIONS-FILE]] [--TEST]\n"
    "\n"
    "Compares every XML file of the first folder with the file of the same name in the second.\n"
    "\n"
    "  FIRST-FOLDER    the folder of the first files\n"
    "  SECOND-FOLDER   the folder of the second files\n"
    "  OPTIONS-FILE    comparison settings to use instead of the stored ones\n"
    "  --TEST          compares without a window and writes the totals to the test log\n";

int Main(int argc, char** argv)
{
    MessageRouter router;  // boxes go to standard error as "caption: text"
    router.SetConsoleOutput(false);
    if (!CheckTarvexVersion(GetTARVEXVersion(), router))
        return 0;

    std::vector<std::u16string> tokens;
    for (int i = 0; i < argc && tokens.size() < kMaxCommandTokens; ++i)
        tokens.push_back(PathFromNative(argv[i]));
    const CommandLine commandLine = CommandLine::FromTokens(std::move(tokens));
    if (commandLine.testMode)
        return RunTestMode(commandLine, router);

    if (argc >= 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
#ifdef VELMARK_DORVANE_WINDOW
    return RunWindowProgram(argc, argv);
#else
    // This build has no window: no arguments show how to use the program.
    const bool asked = argc < 2;
    std::fputs(kUsage, asked ? stdout : stderr);
    return asked ? 0 : 2;
#endif
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    return velmark::Main(argc, argv);
}
