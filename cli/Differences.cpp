/*
 * Turns one finished comparison into the data the outputs show. Inspect receives the compared
 * call, rebuilds the summary from its report figures, the settings in force read back as
 * settings-file text, and the list entries, then clears and refills the difference list. Each
 * entry comes from ListDifferences over the two document roots. Changed pairs gain their changed
 * values, each marked with character spans computed in both directions. When either root is
 * missing, the list stays empty while the summary still holds the figures.
 */
#include "cli/Differences.h"

#include "engine/pairing/Pairing.h"
#include "engine/rules/Rules.h"
#include "output/DifferenceList.h"
#include "platform/Utf.h"
#include "settings/ListFiles.h"
#include "settings/WriteOptions.h"

#include <algorithm>
#include <cmath>

namespace velmark {

const char* KindName(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::Deleted: return "deleted";
    case DifferenceKind::Added: return "added";
    case DifferenceKind::Changed: return "changed";
    case DifferenceKind::Ignored: return "ignored";
    }
    // Reached only for a value outside the four enumerators.
    return "";
}

CallSummary SummaryOf(const ReportFigures& figures)
{
    CallSummary summary;
    summary.compared = true;
    const CompareCounters& c = figures.counters;
    summary.firstElements = figures.firstElements;
    summary.secondElements = figures.secondElements;
    summary.identical = c.identical;
    summary.different = c.different;
    summary.changed = c.changed;
    summary.ignored = c.ignored;
    // Paired elements are identical plus different, summed in 64 bits so the addition cannot wrap.
    const uint64_t paired = uint64_t(c.identical) + c.different;
    // Each file's unpaired count is its element count minus paired, floored at zero. With 10
    // first, 12 second, 7 identical and 2 different: paired 9, deleted 1, added 3.
    summary.deleted = figures.firstElements > paired ? uint32_t(figures.firstElements - paired) : 0;
    summary.added = figures.secondElements > paired ? uint32_t(figures.secondElements - paired) : 0;
    const uint32_t larger = std::max(figures.firstElements, figures.secondElements);
    // Similarity is paired minus changed, as a percent of the larger count, rounded to two
    // decimals. With the numbers above and 1 changed: 8·100/12 = 66.666…, giving 66.67. It is 0
    // when both files have no elements.
    const double similarity = larger ? double(int64_t(paired) - c.changed) * 100.0 / larger : 0.0;
    summary.similarity = std::round(similarity * 100.0) / 100.0;
    return summary;
}

namespace {

Spans SpansOf(const HighlightRuns& runs)
{
    Spans spans;
    // Only start and length of each run are kept; the run's kind is dropped.
    for (const HighlightRun& run : runs)
        spans.emplace_back(run.start, run.length);
    return spans;
}

// The spans of each value that the character alignment does not find in the other.
void MarkChanges(ValueChange& change, bool ignoreCase)
{
    HighlightRuns runs;
    // A value present on one side only is marked whole as one span. With both sides present, the
    // alignment runs once from each side, so each value gets spans in its own positions.
    if (change.hasOld) {
        if (change.hasNew)
            AddCharDifferenceRuns(change.oldValue, change.newValue, ignoreCase, 0, runs);
        else
            AddRun(runs, 0, uint32_t(change.oldValue.size()), kRunChangedChars);
        change.oldSpans = SpansOf(runs);
    }
    // Clearing here keeps the old side's runs out of the new side's spans.
    runs.Clear();
    if (change.hasNew) {
        if (change.hasOld)
            AddCharDifferenceRuns(change.newValue, change.oldValue, ignoreCase, 0, runs);
        else
            AddRun(runs, 0, uint32_t(change.newValue.size()), kRunChangedChars);
        change.newSpans = SpansOf(runs);
    }
}

Place PlaceOf(const XMLNode& element, const std::u16string& path)
{
    Place place;
    place.present = true;
    place.path = path;
    // The node's line is written plus one; the column is copied as it is.
    place.line = uint32_t(element.line) + 1;
    place.column = element.column;
    return place;
}

DifferenceKind KindOf(ListedDifference::Kind kind)
{
    switch (kind) {
    case ListedDifference::Kind::Deleted: return DifferenceKind::Deleted;
    case ListedDifference::Kind::Added: return DifferenceKind::Added;
    case ListedDifference::Kind::Changed: return DifferenceKind::Changed;
    case ListedDifference::Kind::Ignored: return DifferenceKind::Ignored;
    }
    return DifferenceKind::Changed;
}

// The changed values of a pair, with the spans where each differs from the other side.
void AddChanges(const XMLNode& a, const XMLNode& b, const EngineSettings& engine, const PairingSettings& pairing,
                Difference& d)
{
    // Whether spans ignore case follows the pairing settings.
    const bool ignoreCase = pairing.IgnoresCase();
    for (ChangedValue& value : ChangesOf(a, b, engine, pairing)) {
        ValueChange change{{}, value.hasOld, value.hasNew, std::move(value.oldValue), std::move(value.newValue), {}, {}};
        MarkChanges(change, ignoreCase);
        // "name" and "text" labels fill their own fields. Any other label is an attribute label
        // whose first character is cut, e.g. "@currency" gives "currency". The name change keeps
        // an empty name.
        if (value.label == u"name") {
            d.nameChanged = true;
            d.name = std::move(change);
        } else if (value.label == u"text") {
            d.textChanged = true;
            change.name = u"text";
            d.text = std::move(change);
        } else {
            change.name = value.label.substr(1);  // "@currency"
            d.attributes.push_back(std::move(change));
        }
    }
}

// The list of the shared difference walk, each entry with its places and changed values.
void CollectDifferences(const ComparedCall& call, bool withIgnored, std::vector<Difference>& out)
{
    const XMLNode* first = call.first.root;
    const XMLNode* second = call.second.root;
    if (!first || !second)
        return;
    // Pairing settings are rebuilt from the call's options and ignore rules, with character
    // highlighting forced on for the spans.
    PairingSettings pairing = PairingSettings::From(call.options, &call.rules.IgnoreRules());
    pairing.highlightChars = true;
    for (const ListedDifference& listed : ListDifferences(first, second, call.engine, withIgnored)) {
        Difference d;
        d.kind = KindOf(listed.kind);
        if (listed.first)
            d.first = PlaceOf(*listed.first, listed.firstPath);
        if (listed.second)
            d.second = PlaceOf(*listed.second, listed.secondPath);
        // Only Changed entries dereference both nodes; deleted and added entries may carry one
        // side only, so their places are set under the null checks above.
        if (listed.kind == ListedDifference::Kind::Changed)
            AddChanges(*listed.first, *listed.second, call.engine, pairing, d);
        out.push_back(std::move(d));
    }
}

std::vector<std::pair<std::string, std::string>> SettingsLinesOf(CompareOptions& options)
{
    std::vector<std::pair<std::string, std::string>> lines;
    // The options are written as settings-file text and split on CR or LF. Lines without '=', such
    // as the empty piece between CR and LF, are skipped. The key is before the first '=', so
    // "CompareLevel=2" gives ("CompareLevel", "2").
    const std::string text = ToUtf8(OptionsFileText(options));
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ListLinesOf(const Rules& rules)
{
    std::vector<std::string> lines;
    // The three kinds are read in this fixed order, and empty lines are dropped.
    for (const ListKind kind : {ListKind::IgnoredElements, ListKind::KeyElements, ListKind::EntireElements}) {
        const std::string text = ToUtf8(ListEntriesText(rules, kind));
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return lines;
}

}  // namespace

void DifferenceCollector::Inspect(const ComparedCall& call)
{
    m_summary = SummaryOf(call.figures);
    m_summary.settings = SettingsLinesOf(call.options);
    m_summary.lists = ListLinesOf(call.rules);
    // Clearing means a reused collector holds only the latest call's entries.
    m_differences.clear();
    CollectDifferences(call, m_withIgnored, m_differences);
}

}  // namespace velmark
