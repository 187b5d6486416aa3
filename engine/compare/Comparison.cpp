#include "engine/compare/Comparison.h"

#include "engine/compare/HashIndex.h"
#include "engine/compare/Identity.h"
#include "engine/model/Hashing.h"
#include "engine/model/TreeWalk.h"
#include "engine/rules/Rules.h"

#include <algorithm>
#include <utility>

namespace velmark {
namespace {

bool Ignored(const XMLNode& e) { return e.ignoreState != kCompared; }

// Whether `inner` is `outer` or one of its descendants.
bool Nested(const XMLNode& outer, const XMLNode& inner)
{
    for (const XMLNode* n = &inner; n; n = n->parent) {
        if (n == &outer)
            return true;
    }
    return false;
}

// Compacts the entries that are still unmatched, in order.
void CollectRemaining(XMLNode** list, uint32_t n, std::vector<XMLNode*>& out)
{
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (list[i])
            out.push_back(list[i]);
    }
}

// Candidates whose child records are brought into the cache together, and the children of one
// candidate brought in at most.
constexpr uint32_t kWarmChains = 8;
constexpr uint32_t kWarmChildren = 4096;

// The children of an element are a chain of records that lie far apart (each past the subtree of
// the one before), so walking them costs one cache miss after the other. Walking the chains of a
// few elements in step keeps as many misses under way at once; the child arrays of the elements
// are then built from records already in the cache. Only the cache is affected.
void WarmChildren(XMLNode* const* list, uint32_t n)
{
    XMLNode* chains[kWarmChains];
    uint32_t active = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (list[i] && list[i]->firstChild)
            chains[active++] = list[i]->firstChild;
    }
    for (uint32_t step = 0; active && step < kWarmChildren; ++step) {
        for (uint32_t j = 0; j < active;) {
            XMLNode* c = chains[j];
            PrefetchRecord(c);
            XMLNode* next = c->nextSibling;
            // The walk has no result: this keeps the compiler from leaving it out.
            asm volatile("" : : "r"(next));
            if (next)
                chains[j++] = next;
            else
                chains[j] = chains[--active];
        }
    }
}

// Moves a scan start past entries that are already matched: a scan from there finds what a scan
// from the old start would.
void SkipMatched(XMLNode* const* list, uint32_t n, uint32_t& start)
{
    while (start < n && !list[start])
        ++start;
}

}  // namespace

Comparison::Comparison(const CompareOptions& options, Rules& rules, MatchThresholds thresholds)
    : m_options(options), m_rules(rules), m_thresholds(thresholds), m_settings(EngineSettings::From(options, thresholds))
{
}

void Comparison::CopySettings() { m_settings = EngineSettings::From(m_options, m_thresholds); }

void Comparison::CompareDocuments(XMLNode* left, XMLNode* right, bool prepare)
{
    ResetCounters();
    CopySettings();
    if (!prepare && left && right && !Nested(*left, *right) && !Nested(*right, *left)) {
        // The marks are cleared in the comparison's own walk instead of in a walk of their own
        // over both documents. The ignored elements found on the way are added at the end: the
        // counters stay as they were while pairs are formed. (Two elements of which one holds
        // the other are cleared below, each subtree whole.)
        const MarkClearing::Scope clearing(m_clearing, *left, *right);
        CompareElements(*left, *right);
        m_counters.ignored += m_clearing.IgnoredMet();
        return;
    }
    for (XMLNode* top : {left, right}) {
        if (top && prepare)
            PrepareForCompare(*top, kCompared);
        else if (top)
            ClearMarks(*top);
    }
    if (left && right)
        CompareElements(*left, *right);
}

void Comparison::CompareForCounters(XMLNode& left, XMLNode& right)
{
    ResetCounters();
    CopySettings();
    m_countIdenticalWhole = true;
    try {
        CompareElements(left, right);
    } catch (...) {
        m_countIdenticalWhole = false;
        throw;
    }
    m_countIdenticalWhole = false;
}

void Comparison::CompareSummariesOnly(XMLNode& left, XMLNode& right)
{
    ResetCounters();
    CopySettings();
    MarkPair(left, right);
}

// ---- Preparation ----------------------------------------------------------------------------

uint8_t Comparison::PrepareForCompare(XMLNode& top, uint8_t inherited)
{
    // Each element is entered before its children (it passes its state down) and left after
    // them (its finished summary adds into its parent).
    EnterPrepare(top, inherited);
    XMLNode* n = &top;
    for (;;) {
        if (n->firstChild) {
            n = n->firstChild;
            EnterPrepare(*n, n->parent->ignoreState);
            continue;
        }
        for (;;) {
            if (n == &top) {
                LeavePrepare(*n, nullptr);
                return top.ignoreState;
            }
            LeavePrepare(*n, n->parent);
            if (n->nextSibling) {
                n = n->nextSibling;
                EnterPrepare(*n, n->parent->ignoreState);
                break;
            }
            n = n->parent;
        }
    }
}

void Comparison::ClearMarks(XMLNode& top)
{
    ForEachPreOrder(&top, [this](XMLNode& e) {
        if (e.ignoreState != kCompared)
            ++m_counters.ignored;
        if (!e.partnerIsShadow)
            e.partner = nullptr;
        e.diffFlags = 0;
    });
}

void Comparison::EnterPrepare(XMLNode& e, uint8_t inherited)
{
    if (m_rules.ResolveIgnoreState(e, inherited) != kCompared)
        ++m_counters.ignored;
    e.partner = nullptr;
    e.partnerIsShadow = 0;
    e.descendantCount = 0;
    e.descAttrWeight = 0;
    e.descTextWeight = 0;
    e.childAttrSig = 0;
    e.childTextSig = 0;
    e.structureSig = 0;
    e.diffFlags = 0;
    e.keySum = 0;
}

void Comparison::LeavePrepare(XMLNode& e, XMLNode* parent)
{
    if (!parent || Ignored(e))
        return;
    AddChildSummary(*parent, e, m_settings.mode);
    m_rules.AddKeyChild(*parent, e, m_settings.mode, m_settings.ignoreAttributes, m_settings.ignoreValues);
}

// ---- Pairs and classification ---------------------------------------------------------------

void Comparison::MarkPair(XMLNode& a, XMLNode& b)
{
    a.partner = &b;
    b.partner = &a;
    if (IsIdentical(a, &b, m_settings)) {
        ++m_counters.identical;
        return;
    }
    ++m_counters.different;
    if (!OwnContentEqual(a, &b, m_settings)) {
        ++m_counters.changed;
        a.diffFlags |= kDiffChanged;
        b.diffFlags |= kDiffChanged;
    }
}

bool Comparison::LevelAllows(uint32_t a, uint32_t b, uint32_t k) const
{
    const uint32_t level = m_settings.compareLevel;
    if (level == 0)
        return false;
    if (level >= 3)
        return true;
    const uint64_t ua = a - k;
    const uint64_t ub = b - k;
    const bool within = ua + ub < m_settings.limits.unpairedBelow && ua * ub < m_settings.limits.productBelow;
    if (level == 2)
        return within;
    return within && (k >= ua || k >= ub);
}

// ---- The walk over matched pairs ------------------------------------------------------------
//
// A pair's children are matched as soon as the pair is opened; the child pairs that have
// children of their own are queued and compared, one subtree after the other, before the pair is
// classified. Matching never looks at the results below an unmatched element, so this order
// gives the same links, marks and counts as comparing each child pair the moment it is matched.

void Comparison::CompareElements(XMLNode& left, XMLNode& right)
{
    m_settings.ignoreOrderElements = m_options.IgnoreOrderElements != 0;
    m_settings.limits = m_options.Limits();
    m_settings.compareLevel = EngineSettings::From(m_options, m_thresholds).compareLevel;
    m_frames.clear();
    m_pending.clear();
    m_prefetchedTo[0] = 0;
    m_prefetchedTo[1] = 0;
    if (OpenElementsFrame(left, right))
        RunFrames();
    else
        m_clearing.PairNotOpened(left, right);
}

bool Comparison::OpenElementsFrame(XMLNode& left, XMLNode& right)
{
    if (Ignored(left) || Ignored(right))
        return false;
    if (left.childCount == 0 || right.childCount == 0 || !left.firstChild || !right.firstChild) {
        MarkPair(left, right);
        return false;
    }
    const ChildArena::Mark mark = m_arena.GetMark();
    ChildArrays la;
    ChildArrays ra;
    BuildChildArrays(left, m_arena, la, m_clearing.ChildTarget());
    BuildChildArrays(right, m_arena, ra, m_clearing.ChildTarget());
    OpenFrame(la, ra, false, mark);
    return true;
}

void Comparison::OpenFrame(const ChildArrays& left, const ChildArrays& right, bool positionalFirst,
                           ChildArena::Mark mark)
{
    PrefetchAhead(m_prefetchedTo[0], left.element);
    PrefetchAhead(m_prefetchedTo[1], right.element);
    Frame frame;
    frame.left = left.element;
    frame.right = right.element;
    frame.identical = m_counters.identical;
    frame.changed = m_counters.changed;
    frame.formed = m_counters.Formed();
    frame.mark = mark;
    frame.begin = m_pending.size();
    frame.next = frame.begin;
    m_clearing.FrameOpening();
    ForEachGroupPair(left, right, m_thresholds, [&](uint32_t i, uint32_t j) {
        MatchSameNameChildren(left.Group(i), left.GroupSize(i), right.Group(j), right.GroupSize(j), positionalFirst);
    });
    frame.end = m_pending.size();
    m_clearing.FrameMatched(*left.element, *right.element);
    m_frames.push_back(frame);
}

void Comparison::RunFrames()
{
    while (!m_frames.empty()) {
        Frame& top = m_frames.back();
        if (top.next == top.end) {
            const Frame done = top;
            m_frames.pop_back();
            CloseFrame(done);
            continue;
        }
        const PendingPair pair = m_pending[top.next++];
        if (pair.prepared)
            OpenFrame(pair.prepared[0], pair.prepared[1], pair.positionalFirst, m_arena.GetMark());
        else
            OpenElementsFrame(*pair.a, *pair.b);
    }
}

void Comparison::CloseFrame(const Frame& f)
{
    XMLNode& l = *f.left;
    XMLNode& r = *f.right;
    if (m_counters.identical != f.identical) {
        l.diffFlags |= kDiffIdenticalBelow;
        r.diffFlags |= kDiffIdenticalBelow;
    }
    if (m_counters.changed != f.changed) {
        l.diffFlags |= kDiffChanged;
        r.diffFlags |= kDiffChanged;
    }
    const uint32_t formed = m_counters.Formed() - f.formed;
    if (formed < l.descendantCount)
        l.diffFlags |= kDiffUnmatchedBelow;
    if (formed < r.descendantCount)
        r.diffFlags |= kDiffUnmatchedBelow;
    MarkPair(l, r);
    m_pending.resize(f.begin);
    m_arena.Release(f.mark);
}

// Records are laid out in document order, and the walk over matched pairs reaches them roughly
// in that order: keeping the memory just past the element being opened on its way into the cache
// turns the walk's chains of dependent loads into hits.
void Comparison::PrefetchAhead(uintptr_t& prefetchedTo, const XMLNode* element)
{
    const auto at = reinterpret_cast<uintptr_t>(element);
    const uintptr_t end = at + kPrefetchBytes;
    // Within the window the run goes on where it stopped; anywhere else (the next block of
    // records, the other end of a long list) it starts again at the element.
    uintptr_t next = (prefetchedTo >= at && prefetchedTo <= end) ? prefetchedTo : at & ~uintptr_t(63);
    for (; next < end; next += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(next));
    prefetchedTo = next;
}

void Comparison::Match(XMLNode* a, XMLNode* b)
{
    if (Ignored(*a) || Ignored(*b))
        return;
    if (a->childCount == 0 || b->childCount == 0 || !a->firstChild || !b->firstChild) {
        MarkPair(*a, *b);
        return;
    }
    if (m_countIdenticalWhole && m_settings.ignoreOrderElements && IsIdentical(*a, b, m_settings)) {
        // Every pair of the two subtrees would be identical: descendantCount + 1 of them.
        a->partner = b;
        b->partner = a;
        m_counters.identical += a->descendantCount + 1;
        return;
    }
    PendingPair pair;
    pair.a = a;
    pair.b = b;
    m_pending.push_back(pair);
    // The pair is opened after its queued siblings: by then the group table and the first child
    // of each side are in the cache.
    for (const XMLNode* e : {a, b}) {
        __builtin_prefetch(e->groupNames);
        __builtin_prefetch(e->firstChild);
    }
    m_clearing.ChildrenWalked(a);
    m_clearing.ChildrenWalked(b);
}

bool Comparison::CompareChildren(const ChildArrays& left, const ChildArrays& right, bool positionalFirst)
{
    if (Ignored(*left.element) || Ignored(*right.element))
        return false;
    ChildArrays* arrays = m_arena.Allocate<ChildArrays>(2);
    arrays[0] = left;
    arrays[1] = right;
    PendingPair pair;
    pair.a = left.element;
    pair.b = right.element;
    pair.prepared = arrays;
    pair.positionalFirst = positionalFirst;
    m_pending.push_back(pair);
    return true;
}

// ---- Matching inside a pair of same-name groups ---------------------------------------------

void Comparison::MatchSameNameChildren(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool positionalFirst)
{
    if (np > nq) {
        std::swap(p, q);
        std::swap(np, nq);
    }
    if (np == 0)
        return;
    if (!m_settings.ignoreOrderElements) {
        // In order: the k-th compared element of one list with the k-th of the other.
        uint32_t k = 0;
        uint32_t l = 0;
        for (;;) {
            while (k < np && (!p[k] || Ignored(*p[k])))
                ++k;
            while (l < nq && (!q[l] || Ignored(*q[l])))
                ++l;
            if (k == np || l == nq)
                return;
            Match(p[k], q[l]);
            p[k++] = nullptr;
            q[l++] = nullptr;
        }
    }
    const KeyElementTable& keys = m_rules.KeyElements();
    const KeyAttributeDef& keyAttribute = m_rules.KeyAttribute();
    const bool keyElementPass = p[0] && q[0] && keys.IsKeyParent(*p[0]) && keys.IsKeyParent(*q[0]);
    const bool keyAttributePass = p[0] && q[0] && keyAttribute.AppliesTo(*p[0]) && keyAttribute.AppliesTo(*q[0]);

    uint32_t n = MatchIdentical(p, np, q, nq, positionalFirst);
    if (n == np || n == nq)
        return;
    // The later passes see only what is left, in order.
    CollectRemaining(p, np, m_restP);
    CollectRemaining(q, nq, m_restQ);
    XMLNode** rp = m_restP.data();
    XMLNode** rq = m_restQ.data();
    const auto rnp = static_cast<uint32_t>(m_restP.size());
    const auto rnq = static_cast<uint32_t>(m_restQ.size());
    if (keyElementPass)
        n += MatchKeys(rp, rnp, rq, rnq, false);
    if (keyAttributePass) {
        n += MatchKeys(rp, rnp, rq, rnq, true);
        if (m_settings.uniqueAttributes)
            return;
    }
    if (m_settings.compareLevel == 0 || n >= np || n >= nq)
        return;
    if (np == nq && n == np - 1) {
        XMLNode** x = std::find_if(rp, rp + rnp, [](XMLNode* e) { return e != nullptr; });
        XMLNode** y = std::find_if(rq, rq + rnq, [](XMLNode* e) { return e != nullptr; });
        if (x != rp + rnp && y != rq + rnq)
            Match(*x, *y);
        return;
    }
    if (LevelAllows(np, nq, n))
        MatchBySimilarity(rp, rnp, rq, rnq);
}

uint32_t Comparison::MatchIdentical(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool positionalFirst)
{
    uint32_t n = 0;
    auto take = [&](uint32_t k, uint32_t l) {
        Match(p[k], q[l]);
        p[k] = nullptr;
        q[l] = nullptr;
        ++n;
    };
    if (positionalFirst) {
        for (uint32_t k = 0; k < np; ++k) {
            if (p[k] && IsIdentical(*p[k], q[k], m_settings))
                take(k, k);
        }
        return n;
    }
    if (np <= m_thresholds.LinearUpTo()) {
        uint32_t start = 0;
        for (uint32_t k = 0; k < np; ++k) {
            if (!p[k])
                continue;
            for (uint32_t l = start; l < nq; ++l) {
                if (IsIdentical(*p[k], q[l], m_settings)) {
                    take(k, l);
                    break;
                }
            }
            SkipMatched(q, nq, start);
        }
        return n;
    }
    // Lists too long for the word index are indexed all the same: an index finds exactly the
    // entry a scan from the moving start would find.
    WithHashIndex(q, nq, m_settings, [&](const HashIndex& index) {
        for (uint32_t k = 0; k < np; ++k) {
            if (k + kProbesAhead < np && p[k + kProbesAhead])
                PrefetchRecord(p[k + kProbesAhead]);
            if (!p[k])
                continue;
            const int32_t j = index.Find(*p[k]);
            if (j != HashIndex::kNotFound)
                take(k, static_cast<uint32_t>(j));
        }
    });
    return n;
}

uint32_t Comparison::MatchKeys(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool byKeyAttribute)
{
    const int m = m_settings.mode;
    auto sameKey = [&](const XMLNode& x, const XMLNode& y) {
        if (byKeyAttribute)
            return y.KeyAttrHash() && y.KeyAttrHash()[m] == x.KeyAttrHash()[m];
        return y.keySum == x.keySum;
    };
    uint32_t n = 0;
    uint32_t start = 0;
    SkipMatched(q, nq, start);
    for (uint32_t k = 0; k < np; ++k) {
        XMLNode* x = p[k];
        if (!x || (byKeyAttribute ? x->KeyAttrHash() == nullptr : x->keySum == 0))
            continue;
        for (uint32_t l = start; l < nq; ++l) {
            if (q[l] && sameKey(*x, *q[l])) {
                Match(x, q[l]);
                p[k] = nullptr;
                q[l] = nullptr;
                ++n;
                break;
            }
        }
        SkipMatched(q, nq, start);
    }
    return n;
}

// ---- Similarity -----------------------------------------------------------------------------

void Comparison::BuildCandidates(XMLNode** list, uint32_t n, std::vector<Candidate>& out)
{
    out.clear();
    for (uint32_t i = 0; i < n; ++i) {
        if (i % kWarmChains == 0)
            WarmChildren(list + i, std::min(kWarmChains, n - i));
        if (!list[i])
            continue;
        Candidate c;
        c.element = list[i];
        c.arrays.element = list[i];
        // An ignored candidate scores nothing and is never compared: its arrays are not needed.
        if (!Ignored(*list[i])) {
            BuildChildArrays(*list[i], m_arena, c.arrays, m_clearing.ChildTarget());
            m_clearing.ChildrenWalked(list[i]);
        }
        c.keysBegin = m_childKeys.size();
        const ChildArrays& a = c.arrays;
        for (uint32_t k = 0; a.groupCount && k < a.groupStarts[a.groupCount]; ++k) {
            if (const XMLNode* child = a.children[k]) {
                const auto name = static_cast<uint32_t>(child->NameId());
                m_childKeys.push_back(static_cast<uint64_t>(name) << 32 | IndexKey(*child, m_settings));
            }
        }
        c.keysEnd = m_childKeys.size();
        std::sort(m_childKeys.begin() + static_cast<ptrdiff_t>(c.keysBegin), m_childKeys.end());
        out.push_back(c);
    }
}

// Identical children have equal names and index keys. Two candidates without a common key have
// no identical children, and counting them would change nothing (nothing is paired, so nothing
// is reordered): the count can be skipped. This keeps the search over many large candidates
// (sections of hundreds of records) from building an index for every pair. The right
// candidates that share a key with a left one are looked up in one sorted list of all their
// keys, rather than merging the key lists of every pair; those with the same own attributes in
// a sorted list of their attribute hashes. Every other right candidate scores 0 and is never
// taken, so the search visits only these, in order.
void Comparison::IndexRightKeys()
{
    m_rightKeys.clear();
    m_rightAttributes.clear();
    const int m = m_settings.mode;
    for (uint32_t j = 0; j < m_rightCandidates.size(); ++j) {
        const Candidate& y = m_rightCandidates[j];
        for (size_t k = y.keysBegin; k < y.keysEnd; ++k)
            m_rightKeys.push_back({m_childKeys[k], j});
        const XMLNode& e = *y.element;
        if (e.attrWeight != 0 && e.AttrHash(m) != 0)
            m_rightAttributes.push_back({e.AttrHash(m), e.attrWeight, j});
    }
    std::sort(m_rightKeys.begin(), m_rightKeys.end(),
              [](const CandidateKey& a, const CandidateKey& b) { return a.key < b.key; });
    std::sort(m_rightAttributes.begin(), m_rightAttributes.end());
    m_sharesKey.assign(m_rightCandidates.size(), 0);
    m_listed.assign(m_rightCandidates.size(), 0);
}

void Comparison::MarkRightsSharingKeys(const Candidate& x, uint32_t stamp)
{
    auto from = m_rightKeys.begin();
    const auto end = m_rightKeys.end();
    for (size_t i = x.keysBegin; i < x.keysEnd; ++i) {
        const uint64_t key = m_childKeys[i];
        if (i > x.keysBegin && key == m_childKeys[i - 1])
            continue;
        // The keys of x ascend, so each search starts where the last one ended.
        from = std::lower_bound(from, end, key, [](const CandidateKey& e, uint64_t k) { return e.key < k; });
        for (auto it = from; it != end && it->key == key; ++it) {
            if (m_sharesKey[it->candidate] == stamp)
                continue;
            m_sharesKey[it->candidate] = stamp;
            List(it->candidate, stamp);
        }
    }
}

void Comparison::ListRightsWithSameAttributes(const Candidate& x, uint32_t stamp)
{
    const XMLNode& e = *x.element;
    const int m = m_settings.mode;
    if (e.attrWeight == 0 || e.AttrHash(m) == 0)
        return;
    const CandidateAttributes probe{e.AttrHash(m), e.attrWeight, 0};
    for (auto it = std::lower_bound(m_rightAttributes.begin(), m_rightAttributes.end(), probe);
         it != m_rightAttributes.end() && it->hash == probe.hash && it->weight == probe.weight; ++it)
        List(it->candidate, stamp);
}

void Comparison::List(uint32_t candidate, uint32_t stamp)
{
    if (m_listed[candidate] == stamp || m_rightCandidates[candidate].used)
        return;
    m_listed[candidate] = stamp;
    m_scored.push_back(candidate);
}

void Comparison::MatchBySimilarity(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq)
{
    // The candidates' arrays live in the arena of the current frame: the pairs queued from here
    // are compared with the arrays as the scoring left them.
    m_childKeys.clear();
    BuildCandidates(p, np, m_leftCandidates);
    BuildCandidates(q, nq, m_rightCandidates);
    std::vector<Candidate>& rights = m_rightCandidates;
    IndexRightKeys();
    const int m = m_settings.mode;
    size_t start = 0;
    uint32_t stamp = 0;
    for (Candidate& x : m_leftCandidates) {
        const XMLNode& xe = *x.element;
        ++stamp;
        // The right candidates that can score (a common child key or the same attributes), in
        // order: the others would score 0, leave every array as it is, and never be taken.
        m_scored.clear();
        MarkRightsSharingKeys(x, stamp);
        ListRightsWithSameAttributes(x, stamp);
        std::sort(m_scored.begin(), m_scored.end());
        const bool hasAttributes = xe.attrWeight != 0 && xe.AttrHash(m) != 0;
        uint32_t best = 0;
        Candidate* chosen = nullptr;
        bool direct = false;
        for (const uint32_t j : m_scored) {
            Candidate& y = rights[j];
            if (j < start)
                continue;
            const bool sameAttributes = hasAttributes && y.element->attrWeight == xe.attrWeight
                && y.element->AttrHash(m) == xe.AttrHash(m);
            if (sameAttributes && m_settings.uniqueAttributes) {
                chosen = &y;
                direct = true;
                break;
            }
            const uint32_t common = m_sharesKey[j] == stamp
                ? m_identicalChildren.CountIdenticalChildren(x.arrays, y.arrays, best)
                : 0u;
            const uint32_t score = common + (sameAttributes ? 1u : 0u);
            if (score > best) {
                best = score;
                chosen = &y;
            }
        }
        if (!chosen)
            continue;
        CompareChildren(x.arrays, chosen->arrays, !direct);
        x.used = true;
        chosen->used = true;
        while (start < rights.size() && rights[start].used)
            ++start;
    }
    if (m_settings.compareLevel >= 3)
        PairLeftovers();
    if (!m_clearing.Active())
        return;
    for (const std::vector<Candidate>* side : {&m_leftCandidates, &m_rightCandidates}) {
        for (const Candidate& c : *side) {
            if (!c.used && !Ignored(*c.element))
                m_clearing.CandidateLeftAlone(*c.element);
        }
    }
}

// Full level: every candidate still alone is paired with the first unused one of the other side
// that can be compared (neither is ignored).
void Comparison::PairLeftovers()
{
    std::vector<Candidate>& rights = m_rightCandidates;
    size_t start = 0;
    for (Candidate& x : m_leftCandidates) {
        if (x.used)
            continue;
        for (size_t j = start; j < rights.size(); ++j) {
            if (rights[j].used || !CompareChildren(x.arrays, rights[j].arrays, false))
                continue;
            x.used = true;
            rights[j].used = true;
            start = j;
            break;
        }
    }
}

}  // namespace velmark
