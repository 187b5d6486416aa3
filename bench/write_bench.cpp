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
#include "bench/EngineBench.h"
#include "engine/compare/Comparison.h"
#include "output/Output.h"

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

using bench::Seconds;

int Run(const Arguments& args)
{
    bench::Engine engine(LoadVariant::Library, std::nullopt);
    const CompareOptions& options = engine.options;
    const Rules& rules = engine.rules;
    XMLTree left;
    XMLTree right;
    double loads[2] = {};
    if (!bench::LoadPair(engine, args.left, args.right, left, right, loads, "velmark_write_bench"))
        return 1;
    const double load = loads[0] + loads[1];

    Comparison comparison(engine.options, engine.rules, MatchThresholds::Library());
    auto start = std::chrono::steady_clock::now();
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
    return velmark::bench::Main(argc, argv, "velmark_write_bench A B [FOLDER] [--keep]", velmark::ParseArguments,
                                velmark::Run);
}
