// velmark_compare_bench: loads two documents and compares them, timing each step.
//
//   velmark_compare_bench A B [--level N] [--visual]
//
// By default it works as the library does: messages go nowhere, ignore states and summaries are
// added up while loading, and the comparison indexes lists from 5 entries. With --visual it
// loads as the visual program does and prepares both documents as part of the comparison
// (indexes from 11 entries). Prints "key: value" lines: load_a_seconds, load_b_seconds,
// compare_seconds, then "load: S" (both loads), "compare: S" and the counters.
#include "bench/EngineBench.h"
#include "engine/compare/Comparison.h"

#include <cstdlib>
#include <cstring>

namespace velmark {
namespace {

struct Arguments {
    const char* left = nullptr;
    const char* right = nullptr;
    uint32_t level = 3;
    bool visual = false;
};

bool ParseArguments(int argc, char** argv, Arguments& out)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc) {
            char* end = nullptr;
            out.level = static_cast<uint32_t>(std::strtoul(argv[++i], &end, 10));
            if (*end || out.level > 3)
                return false;
        } else if (std::strcmp(argv[i], "--visual") == 0) {
            out.visual = true;
        } else if (!out.left) {
            out.left = argv[i];
        } else if (!out.right) {
            out.right = argv[i];
        } else {
            return false;
        }
    }
    return out.right != nullptr;
}

using bench::Seconds;
using bench::Total;

int Run(const Arguments& args)
{
    bench::Engine engine(args.visual ? LoadVariant::Visual : LoadVariant::Library, args.level);
    XMLTree left;
    XMLTree right;
    double load[2] = {};
    if (!bench::LoadPair(engine, args.left, args.right, left, right, load, "velmark_compare_bench"))
        return 1;

    Comparison comparison(engine.options, engine.rules,
                          args.visual ? MatchThresholds::Visual() : MatchThresholds::Library());
    const auto start = std::chrono::steady_clock::now();
    comparison.CompareDocuments(left.root, right.root, args.visual);
    const double compare = Seconds(start);

    const CompareCounters& c = comparison.Counters();
    const uint32_t pairs = c.identical + c.different;
    std::printf("load_a_seconds: %.6f\nload_b_seconds: %.6f\ncompare_seconds: %.6f\n", load[0], load[1], compare);
    std::printf("load: %.6f\ncompare: %.6f\n", load[0] + load[1], compare);
    std::printf("level: %u\nelements_a: %u\nelements_b: %u\n", args.level, Total(left), Total(right));
    std::printf("identical: %u\ndifferent: %u\nchanged: %u\nignored: %u\n", c.identical, c.different, c.changed,
                c.ignored);
    std::printf("deleted: %u\nadded: %u\n", Total(left) - pairs, Total(right) - pairs);
    return 0;
}

}  // namespace
}  // namespace velmark

int main(int argc, char** argv)
{
    return velmark::bench::Main(argc, argv, "velmark_compare_bench A B [--level N] [--visual]", velmark::ParseArguments,
                                velmark::Run);
}
