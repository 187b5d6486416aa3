#pragma once
// Chief header of the comparison: compares two documents, or two selected elements, and leaves
// the result in the element records. Every element that found a counterpart in the other
// document is linked to it (`partner`), every matched pair carries marks (`diffFlags`), and the
// counters say how many pairs are identical, different and changed and how many elements were
// ignored.
//
// The comparison is top-down and name-driven: two matched elements pair their child groups by
// name id, and inside a pair of groups the children are matched in passes: identical subtrees,
// key elements, the key attribute, then similarity as far as `CompareLevel` allows. Every
// matched pair is compared the same way below. Deep documents are walked with explicit stacks,
// so nesting depth does not grow the call stack.
//
// One Comparison per program: it holds the engine copies of the settings, the thresholds of the
// program (visual program or library), the counters and reusable scratch memory. Comparisons must
// not overlap.
#include "engine/compare/ChildArena.h"
#include "engine/compare/ChildArrays.h"
#include "engine/compare/CompareCounters.h"
#include "engine/compare/EngineSettings.h"
#include "engine/compare/IdenticalChildren.h"
#include "engine/compare/MarkClearing.h"
#include "engine/model/XMLNode.h"

#include <cstdint>
#include <vector>

namespace velmark {

class Rules;

class Comparison {
public:
    // `options` and `rules` must outlive the comparison; both are read when a comparison starts.
    Comparison(const CompareOptions& options, Rules& rules, MatchThresholds thresholds = MatchThresholds::Visual());
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    // The whole comparison of two documents (their document elements) or of two selected
    // elements: counters reset, settings copied, both sides prepared, then the two elements
    // compared. Null elements compare nothing. With `prepare` false (documents whose ignore
    // states and summaries were added up while loading, as the library loads them) the
    // preparation only clears partners and marks and counts the ignored elements.
    void CompareDocuments(XMLNode* left, XMLNode* right, bool prepare = true);

    // The library's fast mode: counters reset, settings copied, and only the two elements
    // classified (MarkPair) from their subtree summaries; nothing below them is visited.
    void CompareSummariesOnly(XMLNode& left, XMLNode& right);

    // The library's comparison when only the counters are read afterwards: two documents just
    // loaded (no partners or marks yet, summaries added up while loading) in which no element is
    // ignored. With the order of elements ignored, a matched pair of identical subtrees is counted
    // whole instead of walked: identical summaries mean that every descendant finds an identical
    // partner, so the counters and the marks of the elements walked come out as a full comparison
    // leaves them. Below such a pair no partners or marks are set.
    void CompareForCounters(XMLNode& left, XMLNode& right);

    // Resets the counters and copies the engine settings from the settings record.
    void ResetCounters() { m_counters = {}; }
    void CopySettings();

    // Resolves the ignore state of `element` and its descendants (`inherited` is the state of the
    // element's parent), clears partners and marks, recomputes the subtree summaries and key sums
    // of every element from its counted children, and counts the ignored elements. Returns the
    // element's ignore state (0 = compared).
    uint8_t PrepareForCompare(XMLNode& element, uint8_t inherited);

    // Compares a matched pair and everything below it: nothing when either is ignored; a pair
    // without children on either side is only classified (MarkPair); otherwise their children are
    // matched group by group and the pair is classified last. IgnoreOrderElements and
    // CompareLevel are read from the settings record at each call.
    void CompareElements(XMLNode& left, XMLNode& right);

    // Links a and b as partners and counts them: identical, or different (and changed, with both
    // marked 4, when their own content differs).
    void MarkPair(XMLNode& a, XMLNode& b);

    // Whether the similarity search may run for lists of a and b entries of which k are matched
    // (the limits of CompareLevel on the unmatched entries of each side).
    bool LevelAllows(uint32_t a, uint32_t b, uint32_t k) const;

    const CompareCounters& Counters() const { return m_counters; }
    const EngineSettings& Settings() const { return m_settings; }
    const MatchThresholds& Thresholds() const { return m_thresholds; }

private:
    // A matched pair whose comparison is still to run. Pairs from the similarity search carry
    // the child arrays built (and reordered) there, in the arena, and are compared as they stand.
    struct PendingPair {
        XMLNode* a = nullptr;
        XMLNode* b = nullptr;
        const ChildArrays* prepared = nullptr;  // the arrays of a and b, or null
        bool positionalFirst = false;
    };
    // A pair whose children are matched and whose pending child pairs run before it is classified.
    struct Frame {
        XMLNode* left = nullptr;
        XMLNode* right = nullptr;
        uint32_t identical = 0;  // counters when the pair started
        uint32_t changed = 0;
        uint32_t formed = 0;
        size_t begin = 0;  // pending pairs of this frame: [begin, end)
        size_t next = 0;
        size_t end = 0;
        ChildArena::Mark mark;  // arena memory of this frame and its pending pairs
    };
    struct Candidate {
        XMLNode* element = nullptr;
        ChildArrays arrays;
        size_t keysBegin = 0;  // the sorted child keys of the candidate in m_childKeys
        size_t keysEnd = 0;
        bool used = false;
    };

    void RunFrames();
    bool OpenElementsFrame(XMLNode& left, XMLNode& right);
    void OpenFrame(const ChildArrays& left, const ChildArrays& right, bool positionalFirst, ChildArena::Mark mark);
    void CloseFrame(const Frame& frame);

    // Matches two children: classified at once when no children follow, else queued.
    void Match(XMLNode* a, XMLNode* b);
    // Queues the comparison of two elements' children from arrays already built; false (nothing
    // queued) when either element is ignored.
    bool CompareChildren(const ChildArrays& left, const ChildArrays& right, bool positionalFirst);
    void MatchSameNameChildren(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool positionalFirst);
    uint32_t MatchIdentical(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool positionalFirst);
    uint32_t MatchKeys(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq, bool byKeyAttribute);
    void MatchBySimilarity(XMLNode** p, uint32_t np, XMLNode** q, uint32_t nq);
    void PairLeftovers();
    void BuildCandidates(XMLNode** list, uint32_t n, std::vector<Candidate>& out);
    void IndexRightKeys();
    // Sets m_sharesKey[j] = stamp for every right candidate j with a child key of x, and lists
    // the unused ones in m_scored.
    void MarkRightsSharingKeys(const Candidate& x, uint32_t stamp);
    // Lists in m_scored the unused right candidates with the same own attributes as x.
    void ListRightsWithSameAttributes(const Candidate& x, uint32_t stamp);
    void List(uint32_t candidate, uint32_t stamp);

    void ClearMarks(XMLNode& top);
    // Starts loading the records in the window of kPrefetchBytes past `element`, going on from
    // `prefetchedTo` (the end of the last window of that side), which it moves.
    static void PrefetchAhead(uintptr_t& prefetchedTo, const XMLNode* element);
    void EnterPrepare(XMLNode& element, uint8_t inherited);
    void LeavePrepare(XMLNode& element, XMLNode* parent);

    const CompareOptions& m_options;
    Rules& m_rules;
    MatchThresholds m_thresholds;
    EngineSettings m_settings;
    CompareCounters m_counters;
    IdenticalChildren m_identicalChildren{m_settings};

    ChildArena m_arena;
    std::vector<Frame> m_frames;
    std::vector<PendingPair> m_pending;
    std::vector<XMLNode*> m_restP;  // entries left after the identical pass
    std::vector<XMLNode*> m_restQ;
    std::vector<Candidate> m_leftCandidates;
    std::vector<Candidate> m_rightCandidates;
    std::vector<uint64_t> m_childKeys;  // name id and index key of each candidate's children
    struct CandidateKey {
        uint64_t key = 0;
        uint32_t candidate = 0;
    };
    std::vector<CandidateKey> m_rightKeys;  // the child keys of all right candidates, sorted
    std::vector<uint32_t> m_sharesKey;      // per right candidate: stamp of the last left one sharing a key
    struct CandidateAttributes {
        uint64_t hash = 0;  // own attributes in the current mode
        uint32_t weight = 0;
        uint32_t candidate = 0;
        auto operator<=>(const CandidateAttributes&) const = default;
    };
    std::vector<CandidateAttributes> m_rightAttributes;  // of the right candidates that have any, sorted
    std::vector<uint32_t> m_listed;  // per right candidate: stamp of the last left one that listed it
    std::vector<uint32_t> m_scored;  // the right candidates the current left one is scored against

    uintptr_t m_prefetchedTo[2] = {};  // per side: the memory up to here is on its way to the cache
    static constexpr uintptr_t kPrefetchBytes = 16384;  // about seventy records
    MarkClearing m_clearing;  // documents compared without preparation: old marks cleared in the walk
    bool m_countIdenticalWhole = false;  // CompareForCounters is running
};

}  // namespace velmark
