#pragma once
// Next and previous sibling links of one compared document, per kind of element (unmatched,
// changed, unmatched-or-holding-unmatched), so that a walk over a long list of children jumps
// from one element of interest to the next instead of passing every sibling. Built once after a
// comparison (on first use) and dropped when the document's links or marks change.
//
// Only the marked children (those of some kind) are kept, in order, per parent; an unmarked
// element is placed by scanning its later siblings up to the next marked one.
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmark {

class SiblingIndex {
public:
    // Kind masks of DifferenceKinds.h; a sibling matches when it has any kind of the mask.
    void Build(XMLNode* root, const EngineSettings& settings);
    void Clear();
    bool Built() const { return m_built; }

    // The first sibling after `node` with a kind of `mask`, or null.
    XMLNode* Next(const XMLNode& node, uint8_t mask) const;
    // The nearest sibling before `node` with a kind of `mask`, or null.
    XMLNode* Prev(const XMLNode& node, uint8_t mask) const;
    // The first / last child of `parent` with a kind of `mask`, or null.
    XMLNode* First(const XMLNode& parent, uint8_t mask) const;
    XMLNode* Last(const XMLNode& parent, uint8_t mask) const;
    uint8_t Kinds(const XMLNode& node) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    static constexpr int kLinks = 3;  // one per kind bit
    struct Entry {
        XMLNode* node = nullptr;
        uint8_t kinds = 0;
        uint32_t next[kLinks] = {kNone, kNone, kNone};  // strictly after, per kind bit
        uint32_t prev[kLinks] = {kNone, kNone, kNone};  // strictly before
    };
    struct Range {
        uint32_t begin = 0;
        uint32_t end = 0;
    };

    enum class Toward { Later, Earlier };
    // The nearest entry strictly after / before `i` with a kind of `mask`.
    uint32_t Linked(uint32_t i, uint8_t mask, Toward way) const;
    // The entry `i` itself when it has a kind of `mask`, else Linked (kNone stays kNone).
    uint32_t Nearest(uint32_t i, uint8_t mask, Toward way) const;
    // The entry of the first marked sibling at or after `node` (which may be unmarked); kNone
    // when there is none, with `last` set to the last entry of the list (kNone when empty).
    uint32_t MarkedFrom(const XMLNode& node, uint32_t& last) const;
    uint32_t EntryOf(const XMLNode* node) const;

    std::vector<Entry> m_entries;
    std::unordered_map<const XMLNode*, uint32_t> m_entryOf;   // marked element -> entry
    std::unordered_map<const XMLNode*, Range> m_children;     // parent -> its marked children
    const EngineSettings* m_settings = nullptr;
    bool m_built = false;
};

}  // namespace velmark
