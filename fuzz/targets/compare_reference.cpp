// The comparison against the plain reference comparison (tests/engine/compare/ReferenceComparison.h):
// two documents loaded with the default settings must get the reference's verdict, and its
// counters wherever the reference can tell them without similarity.
//
// Input: one byte of settings, then the first document, the separator "\n\x1E\n", the second
// document (without a separator both documents are the same text). Settings bit 0: the library's
// way of loading (summaries added up while loading), else the visual program's.
#include "engine/compare/Comparison.h"
#include "engine/loader/Loader.h"
#include "engine/model/XMLTree.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "fuzz/FuzzSupport.h"
#include "platform/MessageOutput.h"
#include "tests/engine/compare/ReferenceComparison.h"

namespace {

constexpr std::string_view kSeparator = "\n\x1E\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace velmark;
    if (size < 1) return 0;
    const bool library = data[0] & 1;
    const std::string_view rest = fuzz::Bytes(data + 1, size - 1);
    const size_t split = rest.find(kSeparator);
    const std::string_view firstText = rest.substr(0, split);
    const std::string_view secondText = split == std::string_view::npos ? rest : rest.substr(split + kSeparator.size());

    CompareOptions options;
    if (library) options.ResetLibrary(false);
    options.LogErrorMessages = 0;
    options.SchemaValidation = SchemaValidationValue::Never;
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    NameTable names;
    Rules rules(names, options);
    RuleHooks hooks(rules, library ? IgnoreStates::WhileLoading : IgnoreStates::AfterLoading);
    Loader loader(options, names, router, library ? LoadVariant::Library : LoadVariant::Visual);
    loader.SetHooks(&hooks);
    XMLTree first;
    XMLTree second;
    if (loader.LoadBuffer(firstText, u"first.xml", first) != LoadOutcome::Loaded || !first.root) return 0;
    if (loader.LoadBuffer(secondText, u"second.xml", second) != LoadOutcome::Loaded || !second.root) return 0;

    test::ReferenceComparison reference;
    const test::ReferenceCounts want = reference.Compare(*first.root, *second.root);
    Comparison comparison(options, rules, library ? MatchThresholds::Library() : MatchThresholds::Visual());
    comparison.CompareDocuments(first.root, second.root, !library);
    const CompareCounters got = comparison.Counters();
    const uint32_t pairs = got.identical + got.different;
    const uint32_t deleted = first.root->descendantCount + 1 - pairs;
    const uint32_t added = second.root->descendantCount + 1 - pairs;
    fuzz::Require((got.different == 0 && deleted == 0 && added == 0) == want.identical, "the verdict is the reference's");
    if (want.countsKnown) {
        fuzz::Require(got.identical == want.identicalPairs && got.different == want.different
                          && got.changed == want.changed && deleted == want.deleted && added == want.added,
                      "the counters are the reference's");
    }
    if (library) {
        // The fast verdict of a series: the document elements' summaries alone.
        comparison.CompareSummariesOnly(*first.root, *second.root);
        fuzz::Require((comparison.Counters().identical == 1) == want.identical, "the summaries' verdict is the reference's");
    }
    return 0;
}
