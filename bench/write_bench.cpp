// velmark_write_bench: loads two documents, compares them and writes their differences document
// (980) and their merged document (981), timing each step.
//
//   velmark_write_bench A B [FOLDER] [--keep]
//
// It works as the library does: messages go nowhere, ignore states and summaries are added up
// while loading. The documents go to FOLDER (default /tmp) as velmark-write-980.xml and
// velmark-write-981.xml in the first document's encoding, and are removed at the end unless
// --keep is given. Prints "key: value" lines: load_seconds (both loads), compare_seconds,
// write_seconds (both documents, files stored), then the bytes written.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/model/XMLTree.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "output/Output.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace velmark {
namespace {

struct Arguments {
    const char* left = nullptr;
    const char* right = nullptr;
    std::string folder = "/tmp";
    bool keep = false;
};

bool ParseArguments(int argc, char** argv, Arguments& out)
{
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) {
            out.keep = true;
        } else if (positional == 0) {
            out.left = argv[i], ++positional;
        } else if (positional == 1) {
            out.right = argv[i], ++positional;
        } else if (positional == 2) {
            out.folder = argv[i], ++positional;
        } else {
            return false;
        }
    }
    return out.right != nullptr;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

int Run(const Arguments& args)
{
    CompareOptions options;
    options.ResetLibrary(true);
    options.LogErrorMessages = 0;
    MessageRouter router;
    router.SetConsoleOutput(false);
    router.SetMessageBoxOutput(false);
    NameTable names;
    Rules rules(names, options);
    RuleHooks hooks(rules, IgnoreStates::WhileLoading);
    Loader loader(options, names, router, LoadVariant::Library);
    loader.SetHooks(&hooks);

    XMLTree left;
    XMLTree right;
    auto start = std::chrono::steady_clock::now();
    const LoadOutcome leftOutcome = loader.LoadDocument(FromUtf8(args.left), left);
    const LoadOutcome rightOutcome = loader.LoadDocument(FromUtf8(args.right), right);
    const double load = Seconds(start);
    if (leftOutcome != LoadOutcome::Loaded || rightOutcome != LoadOutcome::Loaded || !left.root || !right.root) {
        std::fprintf(stderr, "velmark_write_bench: a document did not load cleanly\n");
        return 1;
    }

    Comparison comparison(options, rules, MatchThresholds::Library());
    start = std::chrono::steady_clock::now();
    comparison.CompareDocuments(left.root, right.root, false);
    const double compare = Seconds(start);

    // Failures reach standard error, whatever the settings.
    MessageRouter errors;
    errors.SetConsoleStream(stderr);
    errors.SetMessageBoxOutput(false);
    ResultDocument document(options, comparison.Settings(), rules);
    const std::filesystem::path folder(args.folder);
    const std::filesystem::path paths[] = {folder / "velmark-write-980.xml", folder / "velmark-write-981.xml"};
    const OutputKind kinds[] = {OutputKind::Differences, OutputKind::Merge};
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2; ++i) {
        ResultRequest request;
        request.kind = kinds[i];
        request.start = left.root;
        request.sourceRecord = DocumentRecord(left);
        request.mayHoldVersion11Text = left.mayHoldVersion11Text || right.mayHoldVersion11Text;
        if (!document.SaveToFile(FromUtf8(paths[i].string()), request, errors, kLibrarySaveLocation)) return 1;
    }
    const double write = Seconds(start);

    std::printf("load_seconds: %.6f\ncompare_seconds: %.6f\nwrite_seconds: %.6f\n", load, compare, write);
    for (int i = 0; i < 2; ++i) {
        std::error_code error;
        std::printf("bytes_%d: %ju\n", static_cast<int>(kinds[i]),
                    static_cast<uintmax_t>(std::filesystem::file_size(paths[i], error)));
        if (!args.keep) std::filesystem::remove(paths[i], error);
    }
    return 0;
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    velmark::Arguments args;
    if (!velmark::ParseArguments(argc, argv, args)) {
        std::fprintf(stderr, "usage: velmark_write_bench A B [FOLDER] [--keep]\n");
        return 2;
    }
    return velmark::Run(args);
}
