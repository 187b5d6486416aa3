#pragma once
// What the engine benchmarks (compare_bench.cpp, write_bench.cpp) share: the clock, an engine set
// up as the library or the visual program sets it up, the timed loading of the two documents,
// and the frame of their main function.
#include "engine/loader/Loader.h"
#include "engine/model/XMLTree.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace velmark::bench {

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline uint32_t Total(const XMLTree& tree) { return tree.root ? tree.root->descendantCount + 1 : 0; }

// The settings, lists and loader of one comparison. As the library (LoadVariant::Library): messages
// go nowhere, ignore states and summaries are decided while loading; as the visual program, after.
struct Engine {
    Engine(LoadVariant variant, std::optional<uint32_t> level)
        : options(Options(level)), rules(names, options),
          hooks(rules, variant == LoadVariant::Library ? IgnoreStates::WhileLoading : IgnoreStates::AfterLoading),
          loader(options, names, Silenced(router), variant)
    {
        loader.SetHooks(&hooks);
    }

    CompareOptions options;
    MessageRouter router;
    NameTable names;
    Rules rules;
    RuleHooks hooks;
    Loader loader;

private:
    static CompareOptions Options(std::optional<uint32_t> level)
    {
        CompareOptions o;
        o.ResetLibrary(true);
        o.LogErrorMessages = 0;
        if (level)
            o.SetCompareLevel(*level);
        return o;
    }
    static MessageRouter& Silenced(MessageRouter& r)
    {
        r.SetConsoleOutput(false);
        r.SetMessageBoxOutput(false);
        return r;
    }
};

// Loads both documents, timing each load; false, with a line on standard error naming `program`,
// unless both loaded cleanly.
inline bool LoadPair(Engine& engine, const char* a, const char* b, XMLTree& left, XMLTree& right, double seconds[2],
                     const char* program)
{
    auto start = std::chrono::steady_clock::now();
    const LoadOutcome leftOutcome = engine.loader.LoadDocument(FromUtf8(a), left);
    seconds[0] = Seconds(start);
    start = std::chrono::steady_clock::now();
    const LoadOutcome rightOutcome = engine.loader.LoadDocument(FromUtf8(b), right);
    seconds[1] = Seconds(start);
    if (leftOutcome == LoadOutcome::Loaded && rightOutcome == LoadOutcome::Loaded && left.root && right.root)
        return true;
    std::fprintf(stderr, "%s: a document did not load cleanly\n", program);
    return false;
}

// The main function of a benchmark: `parse` reads the command line (printing `usage` and giving
// exit status 2 when it does not fit), then `run` gives the exit status.
template <class Arguments>
int Main(int argc, char** argv, const char* usage, bool (*parse)(int, char**, Arguments&),
         int (*run)(const Arguments&))
{
    Arguments args;
    if (!parse(argc, argv, args)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    return run(args);
}

}  // namespace velmark::bench
