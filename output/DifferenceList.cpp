/*
 * Lists the differences between two trees whose elements already carry partners, as entries with a
 * path on each side, and turns one changed pair into a line of old and new values. Walk descends
 * only into partnered pairs that are not identical, using an explicit stack of frames. Each frame
 * keeps the path lengths to restore, the numbering of same-named siblings, and which unpartnered
 * children of the second element follow which paired child, so additions appear right after the
 * element they follow and after the deletions at that place. ChangesOf splits one pair's
 * difference into name, attribute and text values, and ChangesLine joins them with Shortened
 * values.
 */
#include "output/DifferenceList.h"

#include "engine/Side.h"
#include "engine/compare/Identity.h"
#include "engine/pairing/Pairing.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace velmark {

// Maps a kind to its listing word; a value outside the four kinds gives an empty string.
const char* ListedKindName(ListedDifference::Kind kind)
{
    switch (kind) {
    case ListedDifference::Kind::Deleted: return "deleted";
    case ListedDifference::Kind::Added: return "added";
    case ListedDifference::Kind::Changed: return "changed";
    case ListedDifference::Kind::Ignored: return "ignored";
    }
    return "";
}

namespace {

using Kind = ListedDifference::Kind;

// Positions among same-named siblings, handed out in document order: the totals are counted
// once, then each child gets the next number of its name (0 when its name is unique).
class Numbering {
public:
    // Adds the counts of one parent's children to the totals. Each Numbering serves a single
    // parent, because counting a second parent would add to the same totals.
    void Count(const XMLNode* parent)
    {
        for (const XMLNode* c = parent->firstChild; c; c = c->nextSibling)
            ++m_totals[c->NameId()];
    }
    // Hands out 1-based numbers per name in call order: for children a, b, a the calls give 1, 0,
    // 2, since b's total is 1. The calls must follow document order for the numbers to match the
    // document.
    uint32_t Next(const XMLNode& child)
    {
        const uint32_t n = ++m_seen[child.NameId()];
        return m_totals[child.NameId()] > 1 ? n : 0;
    }

private:
    std::unordered_map<int32_t, uint32_t> m_totals;
    std::unordered_map<int32_t, uint32_t> m_seen;
};

// Adds one step such as "/item[2]"; position 0 adds the name alone, so a unique name carries no
// index.
void AppendStep(std::u16string& path, const XMLNode& element, uint32_t position)
{
    path += u'/';
    path += element.NameForm();
    if (position) {
        path += u'[';
        for (char c : std::to_string(position))
            path += char16_t(c);
        path += u']';
    }
}

class Walk {
public:
    Walk(const EngineSettings& engine, bool withIgnored, std::vector<ListedDifference>& out)
        : m_engine(engine), m_withIgnored(withIgnored), m_out(out)
    {
    }

    // Roots that are each other's partners start both paths and are walked only when they differ.
    // Otherwise each present root is listed alone as a whole, with nothing below it.
    void Run(const XMLNode* first, const XMLNode* second)
    {
        if (first && second && first->Partner() == second) {
            AppendStep(m_path[0], *first, 0);
            AppendStep(m_path[1], *second, 0);
            if (!IsIdentical(*first, second, m_engine))
                Pair(*first, *second);
            return;
        }
        if (first)
            Alone(*first, 0, Side::First);
        if (second)
            Alone(*second, 0, Side::Second);
    }

private:
    struct Follower {
        const XMLNode* node;
        uint32_t position;
    };
    using Anchored = std::unordered_map<const XMLNode*, std::vector<Follower>>;

    // One pair being walked (an explicit stack: documents may be deeply nested).
    struct Frame {
        size_t pathLengths[2] = {};  // the paths before this pair's own step
        Numbering left;
        // Children of the second element without partner go after the partner of their nearest
        // preceding sibling that has one (first of all when none has).
        Anchored after;
        // Positions of the second element's children whose pair differs.
        std::unordered_map<const XMLNode*, uint32_t> partnerPositions;
        const XMLNode* next = nullptr;
        const XMLNode* pending = nullptr;  // the anchor whose followers are still to come
    };

    // Lists one element without descending. An element not compared becomes Ignored, or is dropped
    // when ignored ones are not wanted; otherwise it is Deleted on the first side and Added on the
    // second. The path is a copy of the side's current path plus the element's own step.
    void Alone(const XMLNode& element, uint32_t position, Side side)
    {
        const bool inFirst = side == Side::First;
        ListedDifference d;
        if (element.ignoreState != kCompared) {
            if (!m_withIgnored)
                return;
            d.kind = Kind::Ignored;
        } else {
            d.kind = inFirst ? Kind::Deleted : Kind::Added;
        }
        std::u16string path = m_path[inFirst ? 0 : 1];
        AppendStep(path, element, position);
        if (inFirst) {
            d.first = &element;
            d.firstPath = std::move(path);
        } else {
            d.second = &element;
            d.secondPath = std::move(path);
        }
        m_out.push_back(std::move(d));
    }

    // A finished frame first lists the followers of its last anchor, then cuts both paths back to
    // their length before the pair, so the steps of siblings never pile up.
    void Pair(const XMLNode& a, const XMLNode& b)
    {
        std::vector<Frame> frames;
        Open(frames, a, b, m_path[0].size(), m_path[1].size());
        while (!frames.empty()) {
            Frame& f = frames.back();
            const XMLNode* k = f.next;
            if (!k) {
                EmitAfter(f);
                m_path[0].resize(f.pathLengths[0]);
                m_path[1].resize(f.pathLengths[1]);
                frames.pop_back();
                continue;
            }
            f.next = k->nextSibling;
            const uint32_t position = f.left.Next(*k);
            const XMLNode* partner = k->Partner();
            // A child that is ignored or has no partner is listed in place, between the paired
            // children around it.
            if (k->ignoreState != kCompared || !partner) {
                Alone(*k, position, Side::First);
                continue;
            }
            // Reaching a paired child closes the run of the previous anchor: second-document
            // elements that followed it are listed now, before this child and its subtree.
            EmitAfter(f);
            f.pending = k;
            if (IsIdentical(*k, partner, m_engine))
                continue;
            // The second side's index is the one Open recorded for differing partners among b's
            // children; a partner not recorded there gets a step without an index.
            const auto found = f.partnerPositions.find(partner);
            const size_t lengths[2] = {m_path[0].size(), m_path[1].size()};
            AppendStep(m_path[0], *k, position);
            AppendStep(m_path[1], *partner, found == f.partnerPositions.end() ? 0 : found->second);
            // emplace_back may move the frames, so the reference f would dangle if it were used
            // after this call.
            Open(frames, *k, *partner, lengths[0], lengths[1]);  // `f` is not used after this
        }
    }

    // Lists the pair's own change and, when either has children, pushes its frame; otherwise
    // the paths go back to `first` and `second` units at once.
    void Open(std::vector<Frame>& frames, const XMLNode& a, const XMLNode& b, size_t first, size_t second)
    {
        if (!OwnContentEqual(a, &b, m_engine)) {
            ListedDifference d;
            d.kind = Kind::Changed;
            d.first = &a;
            d.second = &b;
            d.firstPath = m_path[0];
            d.secondPath = m_path[1];
            m_out.push_back(std::move(d));
        }
        if (!a.firstChild && !b.firstChild) {
            m_path[0].resize(first);
            m_path[1].resize(second);
            return;
        }
        Frame& f = frames.emplace_back();
        f.pathLengths[0] = first;
        f.pathLengths[1] = second;
        f.left.Count(&a);
        Numbering right;
        right.Count(&b);
        const XMLNode* anchor = nullptr;
        // The second element's children fall into three groups. Those paired with a child of a
        // become the anchor for what follows. Unpaired or ignored ones follow the current anchor,
        // which is null before the first anchor. Those paired elsewhere are skipped here.
        for (const XMLNode* q = b.firstChild; q; q = q->nextSibling) {
            const uint32_t position = right.Next(*q);
            const XMLNode* partner = q->ignoreState == kCompared ? q->Partner() : nullptr;
            if (partner && partner->parent == &a) {
                anchor = partner;
                if (!IsIdentical(*q, partner, m_engine))
                    f.partnerPositions.emplace(q, position);
            } else if (!partner) {
                f.after[anchor].push_back({q, position});
            }
        }
        f.next = a.firstChild;
    }

    // The followers of the anchor passed last (elements of the first document come before those
    // of the second at the same place, as a line-based listing shows removed lines first).
    void EmitAfter(Frame& f)
    {
        // With pending still null, the followers keyed by null are listed when the first paired
        // child is reached, or when the frame ends if no child is paired.
        const auto found = f.after.find(f.pending);
        if (found == f.after.end())
            return;
        for (const Follower& q : found->second)
            Alone(*q.node, q.position, Side::Second);
        f.after.erase(found);
    }

    const EngineSettings& m_engine;
    bool m_withIgnored;
    std::vector<ListedDifference>& m_out;
    std::u16string m_path[2];
};

// Quotes a value for one line: at most length units are kept, quote marks become '"', control
// units become spaces, and "..." follows a cut. For example, "abcdef" with length 3 gives
// "abc...".
std::u16string Shortened(std::u16string_view value, size_t length)
{
    std::u16string out = u"\"";
    const size_t shown = std::min(value.size(), length);
    for (size_t i = 0; i < shown; ++i) {
        char16_t c = value[i];
        if (c == kAttrOpenQuote || c == kAttrCloseQuote)
            c = u'"';
        out += c < 0x20 ? u' ' : c;
    }
    if (shown < value.size())
        out += u"...";
    return out + u"\"";
}

}  // namespace

std::vector<ListedDifference> ListDifferences(const XMLNode* first, const XMLNode* second,
                                              const EngineSettings& engine, bool withIgnored)
{
    std::vector<ListedDifference> out;
    Walk(engine, withIgnored, out).Run(first, second);
    return out;
}

// Lists a pair's changed values in the order name, attributes, text. The attribute and text checks
// compare the hash for the engine mode and the weight. They are skipped when the settings say so
// or when a's ignore flags do; only a's flags are read.
std::vector<ChangedValue> ChangesOf(const XMLNode& a, const XMLNode& b, const EngineSettings& engine,
                                    const PairingSettings& pairing)
{
    std::vector<ChangedValue> out;
    if (a.NameId() != b.NameId())
        out.push_back({u"name", true, true, std::u16string(a.NameForm()), std::u16string(b.NameForm())});
    const int m = engine.mode;
    const bool attributesDiffer = !engine.ignoreAttributes && !(a.ignoreFlags & kIgnoreAttributes)
        && (a.AttrHash(m) != b.AttrHash(m) || a.attrWeight != b.attrWeight);
    if (attributesDiffer) {
        auto pair = std::make_unique<AttributePair>();
        SplitPair(a, AttributeList::Filled, pairing, *pair);
        PairAttributes(*pair, pairing, nullptr);
        // A changed attribute on the own side carries the partner's value when it is paired. An
        // unpaired own attribute appears as removed (no new value), and an unpaired partner
        // attribute as added (no old value).
        for (const AttributeItem& item : pair->own) {
            if (item.state != kAttrValueChanged && item.state != kAttrUnpaired)
                continue;
            ChangedValue change{u"@" + std::u16string(pair->own.Name(item)), true, false,
                                std::u16string(pair->own.Value(item)), {}};
            if (item.state == kAttrValueChanged && item.pairedWith >= 0) {
                change.hasNew = true;
                change.newValue = pair->partner.Value(pair->partner[size_t(item.pairedWith)]);
            }
            out.push_back(std::move(change));
        }
        for (const AttributeItem& item : pair->partner) {
            if (item.state == kAttrUnpaired)
                out.push_back({u"@" + std::u16string(pair->partner.Name(item)), false, true, {},
                               std::u16string(pair->partner.Value(item))});
        }
    }
    const bool textDiffers = !engine.ignoreValues && !(a.ignoreFlags & kIgnoreText)
        && (a.TextHash(m) != b.TextHash(m) || a.textWeight != b.textWeight);
    if (textDiffers)
        out.push_back({u"text", true, true, std::u16string(a.Text()), std::u16string(b.Text())});
    return out;
}

// Joins the entries with "; " as label: old -> new, with (none) for a missing side. An @id changed
// from 1 to 2 reads @id: "1" -> "2".
std::u16string ChangesLine(const std::vector<ChangedValue>& changes, size_t valueLength)
{
    std::u16string out;
    for (const ChangedValue& c : changes) {
        if (!out.empty())
            out += u"; ";
        out += c.label + u": ";
        out += c.hasOld ? Shortened(c.oldValue, valueLength) : u"(none)";
        out += u" -> ";
        out += c.hasNew ? Shortened(c.newValue, valueLength) : u"(none)";
    }
    return out;
}

}  // namespace velmark
