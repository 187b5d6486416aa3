#include "cli/Differences.h"

#include "engine/compare/Identity.h"
#include "engine/pairing/Pairing.h"
#include "engine/rules/Rules.h"
#include "platform/Utf.h"
#include "settings/ListFiles.h"
#include "settings/WriteOptions.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace velmark {

const char* KindName(DifferenceKind kind)
{
    switch (kind) {
    case DifferenceKind::Deleted: return "deleted";
    case DifferenceKind::Added: return "added";
    case DifferenceKind::Changed: return "changed";
    case DifferenceKind::Ignored: return "ignored";
    }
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
    const uint64_t paired = uint64_t(c.identical) + c.different;
    summary.deleted = figures.firstElements > paired ? uint32_t(figures.firstElements - paired) : 0;
    summary.added = figures.secondElements > paired ? uint32_t(figures.secondElements - paired) : 0;
    const uint32_t larger = std::max(figures.firstElements, figures.secondElements);
    const double similarity = larger ? double(int64_t(paired) - c.changed) * 100.0 / larger : 0.0;
    summary.similarity = std::round(similarity * 100.0) / 100.0;
    return summary;
}

namespace {

Spans SpansOf(const HighlightRuns& runs)
{
    Spans spans;
    for (const HighlightRun& run : runs)
        spans.emplace_back(run.start, run.length);
    return spans;
}

// The spans of each value that the character alignment does not find in the other.
void MarkChanges(ValueChange& change, bool ignoreCase)
{
    HighlightRuns runs;
    if (change.hasOld) {
        if (change.hasNew)
            AddCharDifferenceRuns(change.oldValue, change.newValue, ignoreCase, 0, runs);
        else
            AddRun(runs, 0, uint32_t(change.oldValue.size()), kRunChangedChars);
        change.oldSpans = SpansOf(runs);
    }
    runs.Clear();
    if (change.hasNew) {
        if (change.hasOld)
            AddCharDifferenceRuns(change.newValue, change.oldValue, ignoreCase, 0, runs);
        else
            AddRun(runs, 0, uint32_t(change.newValue.size()), kRunChangedChars);
        change.newSpans = SpansOf(runs);
    }
}

// The children of one element with their positions among same-named siblings.
struct Positions {
    std::unordered_map<const XMLNode*, uint32_t> index;  // 1-based; 0 when the name is unique
    void Count(const XMLNode* parent)
    {
        std::unordered_map<int32_t, uint32_t> totals;
        for (const XMLNode* child = parent->firstChild; child; child = child->nextSibling)
            ++totals[child->NameId()];
        std::unordered_map<int32_t, uint32_t> seen;
        for (const XMLNode* child = parent->firstChild; child; child = child->nextSibling) {
            const uint32_t n = ++seen[child->NameId()];
            index[child] = totals[child->NameId()] > 1 ? n : 0;
        }
    }
    uint32_t Of(const XMLNode* child) const
    {
        const auto found = index.find(child);
        return found == index.end() ? 0 : found->second;
    }
};

// Appends "/name" and, when given, "[position]".
void AppendStep(std::u16string& path, const XMLNode& child, uint32_t position)
{
    path += u'/';
    path += child.NameForm();
    if (position) {
        path += u'[';
        path += FromUtf8(std::to_string(position));
        path += u']';
    }
}

Place PlaceOf(const XMLNode& element, std::u16string path)
{
    Place place;
    place.present = true;
    place.path = std::move(path);
    place.line = uint32_t(element.line) + 1;
    place.column = element.column;
    return place;
}

class Walk {
public:
    Walk(const ComparedCall& call, bool withIgnored, std::vector<Difference>& out)
        : m_call(call), m_engine(call.engine), m_withIgnored(withIgnored), m_out(out),
          m_pairing(PairingSettings::From(call.options, &call.rules.IgnoreRules()))
    {
        m_pairing.highlightChars = true;
    }

    void Run()
    {
        XMLNode* first = m_call.first.root;
        XMLNode* second = m_call.second.root;
        if (!first || !second)
            return;
        m_path[0].clear();
        m_path[1].clear();
        if (first->Partner() == second) {
            AppendStep(m_path[0], *first, 0);
            AppendStep(m_path[1], *second, 0);
            if (!IsIdentical(*first, second, m_engine))
                Pair(*first, *second);
            return;
        }
        Alone(*first, 0, true);
        Alone(*second, 0, false);
    }

private:
    // An element without partner, or ignored, at `position` under the current path of its side.
    void Alone(const XMLNode& element, uint32_t position, bool inFirst)
    {
        Difference d;
        if (element.ignoreState != kCompared) {
            if (!m_withIgnored)
                return;
            d.kind = DifferenceKind::Ignored;
        } else {
            d.kind = inFirst ? DifferenceKind::Deleted : DifferenceKind::Added;
        }
        std::u16string path = m_path[inFirst ? 0 : 1];
        AppendStep(path, element, position);
        (inFirst ? d.first : d.second) = PlaceOf(element, std::move(path));
        m_out.push_back(std::move(d));
    }

    using Anchored = std::unordered_map<const XMLNode*, std::vector<const XMLNode*>>;

    // One pair being walked: its children are visited one by one, the walk going down into a
    // child pair before the next child (an explicit stack: documents may be deeply nested).
    struct Frame {
        const XMLNode* a = nullptr;
        const XMLNode* b = nullptr;
        size_t pathLengths[2] = {};  // m_path before this pair's own step
        Positions left, right;
        // Children of the second element without partner go after the partner of their nearest
        // preceding sibling that has one (or first of all when none has).
        Anchored after;
        const XMLNode* next = nullptr;     // the first element's child to visit next
        const XMLNode* pending = nullptr;  // the anchor whose followers are still to come
    };

    // Walks a pair that is not identical, whose paths m_path holds, and everything below it.
    void Pair(const XMLNode& a, const XMLNode& b)
    {
        std::vector<Frame> frames;
        Open(frames, a, b, 0, 0);
        while (!frames.empty()) {
            Frame& f = frames.back();
            const XMLNode* k = f.next;
            if (!k) {
                // Elements of the first file without partner come before those of the second at
                // the same place, as a line-based difference lists removed lines before added ones.
                EmitAfter(f.after, f.pending, f.right);
                m_path[0].resize(f.pathLengths[0]);
                m_path[1].resize(f.pathLengths[1]);
                frames.pop_back();
                continue;
            }
            f.next = k->nextSibling;
            const XMLNode* partner = k->Partner();
            if (k->ignoreState != kCompared || !partner) {
                Alone(*k, f.left.Of(k), true);
                continue;
            }
            EmitAfter(f.after, f.pending, f.right);
            f.pending = k;
            if (IsIdentical(*k, partner, m_engine))
                continue;
            const size_t lengths[2] = {m_path[0].size(), m_path[1].size()};
            AppendStep(m_path[0], *k, f.left.Of(k));
            AppendStep(m_path[1], *partner, partner->parent == f.b ? f.right.Of(partner) : 0);
            Open(frames, *k, *partner, lengths[0], lengths[1]);  // `f` is not used after this
        }
    }

    // Shows the pair's own changes and, when either has children, pushes its frame; otherwise
    // the paths go back to `first` and `second` units at once.
    void Open(std::vector<Frame>& frames, const XMLNode& a, const XMLNode& b, size_t first, size_t second)
    {
        if (!OwnContentEqual(a, &b, m_engine))
            Changed(a, b);
        if (!a.firstChild && !b.firstChild) {
            if (!frames.empty()) {
                m_path[0].resize(first);
                m_path[1].resize(second);
            }
            return;
        }
        Frame& f = frames.emplace_back();
        f.a = &a;
        f.b = &b;
        f.pathLengths[0] = first;
        f.pathLengths[1] = second;
        f.left.Count(&a);
        f.right.Count(&b);
        const XMLNode* anchor = nullptr;
        for (const XMLNode* q = b.firstChild; q; q = q->nextSibling) {
            const XMLNode* partner = q->ignoreState == kCompared ? q->Partner() : nullptr;
            if (partner && partner->parent == &a)
                anchor = partner;
            else if (!partner)
                f.after[anchor].push_back(q);
        }
        f.next = a.firstChild;
    }

    void EmitAfter(const Anchored& after, const XMLNode* anchor, const Positions& right)
    {
        const auto found = after.find(anchor);
        if (found == after.end())
            return;
        for (const XMLNode* q : found->second)
            Alone(*q, right.Of(q), false);
    }

    void Changed(const XMLNode& a, const XMLNode& b)
    {
        Difference d;
        d.kind = DifferenceKind::Changed;
        d.first = PlaceOf(a, m_path[0]);
        d.second = PlaceOf(b, m_path[1]);
        const bool ignoreCase = m_pairing.IgnoresCase();
        if (a.NameId() != b.NameId()) {
            d.nameChanged = true;
            d.name = {u"", true, true, std::u16string(a.NameForm()), std::u16string(b.NameForm()), {}, {}};
            MarkChanges(d.name, ignoreCase);
        }
        const int m = m_engine.mode;
        const bool attributesDiffer = !m_engine.ignoreAttributes && !(a.ignoreFlags & kIgnoreAttributes)
            && (a.AttrHash(m) != b.AttrHash(m) || a.attrWeight != b.attrWeight);
        if (attributesDiffer)
            Attributes(a, d);
        const bool textDiffers = !m_engine.ignoreValues && !(a.ignoreFlags & kIgnoreText)
            && (a.TextHash(m) != b.TextHash(m) || a.textWeight != b.textWeight);
        if (textDiffers) {
            d.textChanged = true;
            d.text.name = u"text";
            d.text.hasOld = d.text.hasNew = true;
            d.text.oldValue = a.Text();
            d.text.newValue = b.Text();
            MarkChanges(d.text, ignoreCase);
        }
        m_out.push_back(std::move(d));
    }

    void Attributes(const XMLNode& a, Difference& d)
    {
        if (!m_pair)
            m_pair = std::make_unique<AttributePair>();
        AttributePair& pair = *m_pair;
        SplitPair(a, true, m_pairing, pair);
        PairAttributes(pair, m_pairing, nullptr);
        const bool ignoreCase = m_pairing.IgnoresCase();
        for (const AttributeItem& item : pair.own) {
            if (item.state != kAttrValueChanged && item.state != kAttrUnpaired)
                continue;
            ValueChange change;
            change.name = pair.own.Name(item);
            change.hasOld = true;
            change.oldValue = pair.own.Value(item);
            if (item.state == kAttrValueChanged && item.pairedWith >= 0) {
                change.hasNew = true;
                change.newValue = pair.partner.Value(pair.partner[size_t(item.pairedWith)]);
            }
            MarkChanges(change, ignoreCase);
            d.attributes.push_back(std::move(change));
        }
        for (const AttributeItem& item : pair.partner) {
            if (item.state != kAttrUnpaired)
                continue;
            ValueChange change;
            change.name = pair.partner.Name(item);
            change.hasNew = true;
            change.newValue = pair.partner.Value(item);
            MarkChanges(change, ignoreCase);
            d.attributes.push_back(std::move(change));
        }
    }

    const ComparedCall& m_call;
    const EngineSettings& m_engine;
    bool m_withIgnored;
    std::vector<Difference>& m_out;
    PairingSettings m_pairing;
    std::unique_ptr<AttributePair> m_pair;  // large: one for the whole walk
    std::u16string m_path[2];               // of the pair being walked, in each document
};

std::vector<std::pair<std::string, std::string>> SettingsLinesOf(CompareOptions& options)
{
    std::vector<std::pair<std::string, std::string>> lines;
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
    m_differences.clear();
    Walk(call, m_withIgnored, m_differences).Run();
}

}  // namespace velmark
