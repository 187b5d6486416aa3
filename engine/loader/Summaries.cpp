/*
 * Works out element summaries from counted children, whose ignoreState is kCompared.
 * SummarizeElement zeroes an element and adds each counted child through AddToSummary.
 * SummarizeSubtree visits nodes in post-order, so every child is final before its parent.
 */
#include "engine/loader/Summaries.h"

#include "engine/loader/LoadHooks.h"
#include "engine/model/Hashing.h"
#include "engine/model/TreeWalk.h"
#include "engine/model/XMLNode.h"

namespace velmark {

void ClearSummary(XMLNode& element)
{
    element.descendantCount = 0;
    element.structureSig = 0;
    element.childTextSig = 0;
    element.childAttrSig = 0;
    element.descTextWeight = 0;
    element.descAttrWeight = 0;
    element.keySum = 0;
}

void AddToSummary(XMLNode& parent, const XMLNode& child, const SummaryRules& rules, LoadHooks& hooks)
{
    AddChildSummary(parent, child, rules.mode);
    if (hooks.IsKeyChild(child, parent)) {
        const uint32_t key = KeyValueHash(child, rules.mode, rules.ignoreAttributes, rules.ignoreValues);
        // The sum is taken in unsigned arithmetic, so it wraps modulo 2^32 instead of overflowing
        // a signed int.
        parent.keySum = static_cast<int32_t>(static_cast<uint32_t>(parent.keySum) + key);
    }
}

void SummarizeElement(XMLNode& element, const SummaryRules& rules, LoadHooks& hooks)
{
    ClearSummary(element);
    for (const XMLNode* child = element.firstChild; child; child = child->nextSibling) {
        // Uncounted children add nothing, so an element with none keeps its cleared zeros.
        if (child->ignoreState == kCompared)
            AddToSummary(element, *child, rules, hooks);
    }
}

void SummarizeSubtree(XMLNode& top, const SummaryRules& rules, LoadHooks& hooks)
{
    ForEachPostOrder(&top, [&](XMLNode& n) { SummarizeElement(n, rules, hooks); });
}

}  // namespace velmark
