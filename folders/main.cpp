// dorvane: compares every XML file of one folder with the file of the same name in another.
// The unattended test mode runs without a display; otherwise the program opens its window
// (when built with the window).

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "folders/scan/CommandLine.h"
#include "folders/scan/ComparisonStart.h"
#include "folders/scan/ComparisonWorker.h"
#include "folders/scan/PairComparer.h"
#include "folders/scan/RowExport.h"
#include "folders/scan/TestLog.h"
#include "library/tarvex.h"
#include "platform/FileStore.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

#ifdef VELMARK_DORVANE_WINDOW
#include "folders/window/WindowProgram.h"
#endif

namespace velmark {
namespace {

// Test mode shows no rows; the totals go to the test log. Rows are kept only for --json.
class TestModeSink : public RowSink {
public:
    explicit TestModeSink(bool keep) : m_keep(keep) {}
    void RowAppended(std::unique_ptr<ResultRow> row) override
    {
        if (m_keep)
            m_rows.push_back(std::move(row));
    }
    void RunEnded(const FolderTotals&) override {}
    std::vector<const ResultRow*> Rows() const
    {
        std::vector<const ResultRow*> rows;
        for (const auto& row : m_rows)
            rows.push_back(row.get());
        return rows;
    }

private:
    bool m_keep;
    std::vector<std::unique_ptr<ResultRow>> m_rows;
};

// The check boxes of the window start from the stored values; nothing is written back.
void ReadStoredOptions(MessageRouter& router, ComparisonInputs& inputs)
{
    const FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadOnly, &router);
    inputs.includeSubDirs = store.ReadDword(kRecentKey, u"IncludeSubDirs").value_or(0) != 0;
    inputs.useUnc = store.ReadDword(kRecentKey, u"UseUNC").value_or(0) != 0;
}

int RunTestMode(const CommandLine& commandLine, MessageRouter& router, const std::optional<std::string>& jsonPath)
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
    TestModeSink sink(jsonPath.has_value());
    ComparisonWorker worker(comparer, sink, router);
    worker.Start(std::move(run.settings), std::move(run.left), std::move(run.right));
    worker.Wait();
    bool written = true;
    if (jsonPath) {
        const IoResult result = ExportRows(*jsonPath, sink.Rows(), ExportFormat::JsonLines);
        if (!result.Ok()) {
            ShowSystemError(router, u"ExportRows", PathFromNative(*jsonPath), result.error);
            written = false;
        }
    }
    return PrintLogFile(worker.Totals(), router) && written ? 0 : 1;
}

constexpr const char* kUsage =
    "Usage: dorvane [FIRST-FOLDER SECOND-FOLDER [OPTIONS-FILE]] [--TEST [--json FILE]]\n"
    "       dorvane --help | --version\n"
    "\n"
    "Compares every XML file of the first folder with the file of the same name in the second.\n"
    "\n"
    "  FIRST-FOLDER    the folder of the first files\n"
    "  SECOND-FOLDER   the folder of the second files\n"
    "  OPTIONS-FILE    comparison settings to use instead of the stored ones\n"
    "  --TEST          compares without a window and writes the totals to the test log\n"
    "  --json FILE     with --TEST: also writes one JSON line per file pair to FILE\n"
    "  --help          shows this text\n"
    "  --version       shows the program's version\n";

// The version of the library this program is made for, which is the program's own.
std::string VersionText()
{
    return "dorvane " + std::to_string(kRequiredTarvexVersion / 100) + "." +
           std::to_string(kRequiredTarvexVersion % 100) + "\n";
}

int Main(int argc, char** argv)
{
    // Answered before anything else: no library check, no display needed.
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    }
    MessageRouter router;  // boxes go to standard error as "caption: text"
    router.SetConsoleOutput(false);
    if (!CheckTarvexVersion(GetTARVEXVersion(), router))
        return 0;

    // "--json FILE" after the switch of the test mode: the rows as JSON Lines besides the log.
    std::optional<std::string> jsonPath;
    if (argc >= 3 && std::string(argv[argc - 2]) == "--json") {
        jsonPath = argv[argc - 1];
        argc -= 2;
        if (jsonPath->empty()) {
            std::fputs("dorvane: --json needs a file name\n", stderr);
            return 2;
        }
    }
    std::vector<std::u16string> tokens;
    for (int i = 0; i < argc && tokens.size() < kMaxCommandTokens; ++i)
        tokens.push_back(PathFromNative(argv[i]));
    const CommandLine commandLine = CommandLine::FromTokens(std::move(tokens));
    if (commandLine.testMode)
        return RunTestMode(commandLine, router, jsonPath);
    if (jsonPath) {
        std::fputs("dorvane: --json is given with --TEST only\n", stderr);
        std::fputs(kUsage, stderr);
        return 2;
    }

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
