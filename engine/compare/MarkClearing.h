#pragma once
// Forgets an earlier comparison's partners and marks inside the walk of the next one, for
// documents compared without a preparation walk (the library's loads add up their summaries and
// ignore states while loading). Every element the comparison reads is cleared first by the walk
// over its parent's children (BuildChildArrays with ChildTarget()); the subtrees the comparison
// never walks into are cleared whole as soon as that is known. The ignored elements met on the way
// are counted, and added to the counters when the comparison ends.
//
// The comparison calls the hooks below at the points where that becomes known; each hook does
// nothing unless clearing is on, so a comparison after a preparation walk pays one test per hook.
#include "engine/model/XMLNode.h"

#include <cstdint>
#include <vector>

namespace velmark {

class MarkClearing {
public:
    // Clearing on for the lifetime of a scope (also when the comparison throws): clears `left`
    // and `right` themselves.
    class Scope {
    public:
        Scope(MarkClearing& clearing, XMLNode& left, XMLNode& right);
        ~Scope() { m_clearing.m_active = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        MarkClearing& m_clearing;
    };

    bool Active() const { return m_active; }
    // The ignored elements met while clearing was last on.
    uint32_t IgnoredMet() const { return m_ignored; }

    // Where BuildChildArrays counts the ignored children it clears, or null when not clearing.
    uint32_t* ChildTarget() { return m_active ? &m_ignored : nullptr; }

    // The top pair is not opened (ignored, or classified without its children): nothing below it
    // is walked.
    void PairNotOpened(XMLNode& left, XMLNode& right)
    {
        if (m_active)
            ClearBelowPair(left, right);
    }
    // The children of a frame are about to be matched.
    void FrameOpening()
    {
        if (m_active)
            m_walked.clear();
    }
    // A child whose own children the comparison will walk: a queued pair, or a candidate of the
    // similarity search whose child arrays were built.
    void ChildrenWalked(XMLNode* e)
    {
        if (m_active)
            m_walked.push_back(e);
    }
    // Every child of the frame's two elements has been matched: below the children that are not
    // walked nothing is ever read.
    void FrameMatched(XMLNode& left, XMLNode& right)
    {
        if (m_active)
            ClearUnwalked(left, right);
    }
    // A candidate of the similarity search that found no partner: its children were cleared when
    // its arrays were built, but below them nothing is walked.
    void CandidateLeftAlone(XMLNode& e)
    {
        if (m_active)
            ClearBelowChildren(e);
    }

private:
    void ClearBelow(XMLNode& top);
    void ClearBelowPair(XMLNode& left, XMLNode& right);
    void ClearBelowChildren(XMLNode& element);
    void ClearUnwalked(XMLNode& left, XMLNode& right);
    void ClearUnwalkedChildren(XMLNode& element);

    bool m_active = false;
    uint32_t m_ignored = 0;          // ignored elements met while clearing
    std::vector<XMLNode*> m_walked;  // children of the open frame whose own children are walked
};

}  // namespace velmark
