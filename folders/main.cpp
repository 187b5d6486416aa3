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

#ifdef VELMARK_DORVANE_WINDOW
    return RunWindowProgram(argc, argv);
#else
    std::fputs("usage: dorvane FIRST SECOND [OPTIONS-FILE] --TEST\n"
               "(this build has no window; the test mode compares the two folders and appends the totals to test.log)\n",
               stderr);
    return 2;
#endif
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    return velmark::Main(argc, argv);
}
