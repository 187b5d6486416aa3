// velmark_load_bench FILE: the candidate of the loading benchmark. Loads FILE into an XMLTree
// with the default settings the way the library does (summaries added up while loading, parser
// messages printed on standard error instead of shown as boxes) and prints on standard output:
//   seconds: S      the wall time of the load alone
//   elements: N     elements read
//   textbytes: T    bytes of element text and attribute text stored
// Exit status 0 when the document loaded without errors, 1 otherwise, 2 on a bad command line.

#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/model/TreeWalk.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    using namespace velmark;
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmark_load_bench FILE\n");
        return 2;
    }
    CompareOptions options;
    options.ResetLibrary(false);
    NameTable names;
    MessageRouter router;
    router.SetConsoleOutput(true);
    router.SetMessageBoxOutput(false);
    router.SetConsoleStream(stderr);
    Loader loader(options, names, router, LoadVariant::Library);
    XMLTree tree;

    const auto start = std::chrono::steady_clock::now();
    const LoadOutcome outcome = loader.LoadDocument(FromUtf8(argv[1]), tree);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    uint64_t textBytes = 0;
    ForEachPreOrder(tree.root, [&](XMLNode& n) {
        textBytes += (uint64_t(n.textLength) + n.attrTextLength) * sizeof(char16_t);
    });
    std::printf("seconds: %.6f\nelements: %u\ntextbytes: %llu\n", seconds, tree.elementCount,
                static_cast<unsigned long long>(textBytes));
    return outcome == LoadOutcome::Loaded ? 0 : 1;
}
