/*
 * Build walks the tree in pre-order and, for each parent, appends its marked children to one flat
 * vector as a contiguous range, recording the range per parent and the entry per node. It then
 * threads prev/next links for each kind bit through that range, so Linked finds the nearest match
 * by comparing at most three links instead of walking siblings. Queries on an unmarked node go
 * through MarkedFrom, which scans later siblings with KindsOf until it reaches one with an entry.
 * Queries need a Build first, and the settings given to Build must outlive the index, since
 * MarkedFrom reads them through m_settings.
 */
#include "visual/navigation/SiblingIndex.h"

#include "engine/model/TreeWalk.h"
#include "visual/navigation/DifferenceKinds.h"

namespace velmark {

void SiblingIndex::Clear()
{
    m_entries.clear();
    m_entryOf.clear();
    m_children.clear();
    m_built = false;
}

void SiblingIndex::Build(XMLNode* root, const EngineSettings& settings)
{
    // Entries from an earlier build are dropped first. The index counts as built even when no
    // parent has a marked child.
    Clear();
    m_settings = &settings;
    m_built = true;
    ForEachPreOrder(root, [&](XMLNode& parent) {
        if (!parent.firstChild)
            return;
        // All marked children of this parent are pushed before the walk reaches another node, so
        // they form the contiguous range [begin, end).
        const auto begin = static_cast<uint32_t>(m_entries.size());
        for (XMLNode* c = parent.firstChild; c; c = c->nextSibling) {
            const uint8_t kinds = KindsOf(*c, settings);
            if (!kinds)
                continue;
            Entry entry;
            entry.node = c;
            entry.kinds = kinds;
            m_entries.push_back(entry);
        }
        const auto end = static_cast<uint32_t>(m_entries.size());
        // A parent without marked children gets no range, so First and Last return null for it and
        // MarkedFrom returns kNone with `last` left at kNone.
        if (begin == end)
            return;
        m_children[&parent] = Range{begin, end};
        // For each kind bit, a forward pass stores in prev the last entry with that bit strictly
        // before i, and a backward pass stores in next the first one strictly after. For example,
        // kinds {001, 010, 001} at entries 0..2 give, for bit 0, prev {none, 0, 0} and next {2, 2,
        // none}.
        for (int k = 0; k < kLinks; ++k) {
            uint32_t last = kNone;
            for (uint32_t i = begin; i < end; ++i) {
                m_entries[i].prev[k] = last;
                if (m_entries[i].kinds & (1u << k))
                    last = i;
            }
            last = kNone;
            // The test-then-decrement runs i from end-1 down to begin and stops without wrapping
            // when begin is 0.
            for (uint32_t i = end; i-- > begin;) {
                m_entries[i].next[k] = last;
                if (m_entries[i].kinds & (1u << k))
                    last = i;
            }
        }
    });
    // The map is filled after the walk, once the vector has stopped growing.
    m_entryOf.reserve(m_entries.size());
    for (uint32_t i = 0; i < m_entries.size(); ++i)
        m_entryOf.emplace(m_entries[i].node, i);
}

uint8_t SiblingIndex::Kinds(const XMLNode& node) const
{
    const uint32_t i = EntryOf(&node);
    return i == kNone ? 0 : m_entries[i].kinds;
}

uint32_t SiblingIndex::EntryOf(const XMLNode* node) const
{
    const auto found = m_entryOf.find(node);
    return found == m_entryOf.end() ? kNone : found->second;
}

uint32_t SiblingIndex::Linked(uint32_t i, uint8_t mask, Toward way) const
{
    uint32_t best = kNone;
    for (int k = 0; k < kLinks; ++k) {
        if (!(mask & (1u << k)))
            continue;
        const uint32_t linked = way == Toward::Later ? m_entries[i].next[k] : m_entries[i].prev[k];
        // Among the links of the kinds in the mask, the nearest one wins: the smallest index going
        // later, the largest going earlier. With next[0]=7 and next[1]=4 and mask 011, the result
        // is 4.
        if (linked != kNone && (best == kNone || (way == Toward::Later ? linked < best : linked > best)))
            best = linked;
    }
    return best;
}

uint32_t SiblingIndex::Nearest(uint32_t i, uint8_t mask, Toward way) const
{
    if (i == kNone)
        return kNone;
    // Unlike Linked, the entry itself counts when it matches.
    if (m_entries[i].kinds & mask)
        return i;
    return Linked(i, mask, way);
}

uint32_t SiblingIndex::MarkedFrom(const XMLNode& node, uint32_t& last) const
{
    last = kNone;
    if (!node.parent)
        return EntryOf(&node);
    const auto range = m_children.find(node.parent);
    if (range == m_children.end())
        return kNone;
    // `last` is set whenever the parent has a range, even if the scan below finds nothing, so Prev
    // can fall back to the end of the list. A range is never empty, so end-1 is valid.
    last = range->second.end - 1;
    for (const XMLNode* n = &node; n; n = n->nextSibling) {
        // KindsOf avoids a map lookup for unmarked siblings. The lookup can still miss when marks
        // changed after Build, and the scan then goes on.
        if (KindsOf(*n, *m_settings)) {
            const uint32_t i = EntryOf(n);
            if (i != kNone)
                return i;
        }
    }
    return kNone;
}

XMLNode* SiblingIndex::Next(const XMLNode& node, uint8_t mask) const
{
    if (!node.parent)
        return nullptr;
    uint32_t i = EntryOf(&node);
    if (i == kNone) {
        uint32_t last = kNone;
        // For an unmarked node, the first marked sibling after it is itself a candidate, so
        // Nearest rather than Linked is used.
        i = node.nextSibling ? MarkedFrom(*node.nextSibling, last) : kNone;
        i = Nearest(i, mask, Toward::Later);
    } else {
        i = Linked(i, mask, Toward::Later);
    }
    return i == kNone ? nullptr : m_entries[i].node;
}

XMLNode* SiblingIndex::Prev(const XMLNode& node, uint8_t mask) const
{
    if (!node.parent)
        return nullptr;
    uint32_t i = EntryOf(&node);
    uint32_t from = kNone;  // the entry strictly before which to look
    if (i == kNone) {
        uint32_t last = kNone;
        // The first marked sibling at or after an unmarked node bounds the search, since
        // everything strictly before it lies before the node. When there is none, every marked
        // sibling lies before the node, and the search starts from the list's last entry, which is
        // a candidate itself.
        const uint32_t after = MarkedFrom(node, last);
        if (after != kNone) {
            from = after;
        } else {
            const uint32_t j = Nearest(last, mask, Toward::Earlier);
            return j == kNone ? nullptr : m_entries[j].node;
        }
    } else {
        from = i;
    }
    const uint32_t best = Linked(from, mask, Toward::Earlier);
    return best == kNone ? nullptr : m_entries[best].node;
}

XMLNode* SiblingIndex::First(const XMLNode& parent, uint8_t mask) const
{
    const auto range = m_children.find(&parent);
    if (range == m_children.end())
        return nullptr;
    // The search starts at the range's first entry, which is a candidate itself. Last mirrors this
    // from the range's final entry.
    const uint32_t i = Nearest(range->second.begin, mask, Toward::Later);
    return i == kNone ? nullptr : m_entries[i].node;
}

XMLNode* SiblingIndex::Last(const XMLNode& parent, uint8_t mask) const
{
    const auto range = m_children.find(&parent);
    if (range == m_children.end())
        return nullptr;
    const uint32_t i = Nearest(range->second.end - 1, mask, Toward::Earlier);
    return i == kNone ? nullptr : m_entries[i].node;
}

}  // namespace velmark
