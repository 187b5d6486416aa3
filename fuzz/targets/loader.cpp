// Two documents loaded, compared and written in every result kind; each result of two clean
// documents must load cleanly again.
//
// Input: one byte of settings, then the first document, the separator "\n\x1E\n", the second
// document (without a separator both documents are the same text). Settings bits: 0-1 compare
// level, 2-3 comparison mode, 4 ignore element order, 5 the visual program's way of loading
// (else the library's), 6 control characters allowed, 7 grammars and external entities read
// (else never). Network fetches get short limits.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/loader/NetFetch.h"
#include "engine/model/XMLTree.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "fuzz/FuzzSupport.h"
#include "output/Output.h"
#include "platform/ByteSink.h"
#include "platform/MessageOutput.h"
#include "platform/TextWriter.h"

namespace velmark {
namespace {

constexpr std::string_view kSeparator = "\n\x1E\n";

std::string WriteResult(const ResultDocument& document, OutputKind kind, XMLTree& first)
{
    StringSink sink;
    ResultRequest request;
    request.kind = kind;
    request.start = first.root;
    request.sourceRecord = DocumentRecord(first);
    TextWriter out(sink, request.sourceRecord);
    document.Write(out, request);
    return sink.Bytes();
}

}  // namespace
}  // namespace velmark

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    if (size < 1) return 0;
    static const bool limited = [] {
        SetNetLimits({200, 400, 1 << 20});
        return true;
    }();
    (void)limited;
    const uint8_t bits = data[0];
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    const size_t split = rest.find(kSeparator);
    const std::string_view firstText = rest.substr(0, split);
    const std::string_view secondText = split == std::string_view::npos ? rest : rest.substr(split + kSeparator.size());

    CompareOptions options;
    const bool visual = bits & 32;
    if (!visual) options.ResetLibrary(true);
    options.LogErrorMessages = 0;
    options.SetCompareLevel(bits & 3);
    options.FlagComparsion = (bits >> 2) & 3;
    options.IgnoreOrderElements = (bits & 16) ? 1 : 0;
    options.AllowNonPrintableChars = (bits & 64) ? 1 : 0;
    options.SchemaValidation = (bits & 128) ? 0 : 1;
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    NameTable names;
    Rules rules(names, options);
    RuleHooks hooks(rules, visual ? IgnoreStates::AfterLoading : IgnoreStates::WhileLoading);
    const LoadVariant variant = visual ? LoadVariant::Visual : LoadVariant::Library;
    Loader loader(options, names, router, variant);
    loader.SetHooks(&hooks);
    XMLTree first;
    XMLTree second;
    const LoadOutcome a = loader.LoadBuffer(firstText, u"first.xml", first);
    const LoadOutcome b = loader.LoadBuffer(secondText, u"second.xml", second);
    if (!first.root || !second.root) return 0;

    Comparison comparison(options, rules, visual ? MatchThresholds::Visual() : MatchThresholds::Library());
    comparison.CompareDocuments(first.root, second.root, visual);
    const ResultDocument document(options, comparison.Settings(), rules);
    for (uint32_t kind = kFirstResultKind; kind <= kLastResultKind; ++kind) {
        const std::string written = WriteResult(document, static_cast<OutputKind>(kind), first);
        // Every result document of two clean documents is a clean document again.
        if (a == LoadOutcome::Loaded && b == LoadOutcome::Loaded && !first.root->ignoreState) {
            XMLTree again;
            const LoadOutcome c = loader.LoadBuffer(written, u"result.xml", again);
            fuzz::Require(c == LoadOutcome::Loaded, "a result document of two clean documents loads cleanly");
        }
    }
    return 0;
}
