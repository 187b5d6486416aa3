/*
 * Clears earlier comparison marks below elements and adds the ignored counts that ClearMarksOf
 * returns to m_ignored. Scope resets that count, so it covers one comparison. ClearUnwalked relies
 * on m_walked, which the header's hooks fill for the open frame.
 */
#include "engine/compare/MarkClearing.h"

#include "engine/compare/ChildArrays.h"
#include "engine/model/TreeWalk.h"

#include <algorithm>

namespace velmark {

MarkClearing::Scope::Scope(MarkClearing& clearing, XMLNode& left, XMLNode& right) : m_clearing(clearing)
{
    m_clearing.m_active = true;
    m_clearing.m_ignored = ClearMarksOf(left) + ClearMarksOf(right);
}

void MarkClearing::ClearBelow(XMLNode& top)
{
    // Only the subtrees of the children are cleared. top itself is not cleared here.
    for (XMLNode* c = top.firstChild; c; c = c->nextSibling)
        ForEachPreOrder(c, [this](XMLNode& e) { m_ignored += ClearMarksOf(e); });
}

void MarkClearing::ClearBelowPair(XMLNode& left, XMLNode& right)
{
    ClearBelow(left);
    ClearBelow(right);
}

void MarkClearing::ClearBelowChildren(XMLNode& element)
{
    for (XMLNode* c = element.firstChild; c; c = c->nextSibling)
        ClearBelow(*c);
}

void MarkClearing::ClearUnwalked(XMLNode& left, XMLNode& right)
{
    // binary_search below needs m_walked sorted.
    std::sort(m_walked.begin(), m_walked.end());
    ClearUnwalkedChildren(left);
    ClearUnwalkedChildren(right);
}

// The children that are not in m_walked (sorted) will never have their own children walked.
void MarkClearing::ClearUnwalkedChildren(XMLNode& element)
{
    for (XMLNode* c = element.firstChild; c; c = c->nextSibling) {
        // A child without children has nothing below it to clear.
        if (c->firstChild && !std::binary_search(m_walked.begin(), m_walked.end(), c))
            ClearBelow(*c);
    }
}

}  // namespace velmark
