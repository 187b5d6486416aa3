#include "engine/loader/Summaries.h"

#include "engine/loader/LoadHooks.h"
#include "engine/model/Hashing.h"
#include "engine/model/TreeWalk.h"
#include "engine/model/XMLNode.h"

namespace velmark {

void SummarizeElement(XMLNode& element, const SummaryRules& rules, LoadHooks& hooks)
{
    element.descendantCount = 0;
    element.structureSig = 0;
    element.childTextSig = 0;
    element.childAttrSig = 0;
    element.descTextWeight = 0;
    element.descAttrWeight = 0;
    element.keySum = 0;
    for (const XMLNode* child = element.firstChild; child; child = child->nextSibling) {
        if (child->ignoreState != kCompared)
            continue;
        AddChildSummary(element, *child, rules.mode);
        if (hooks.IsKeyChild(*child, element)) {
            const uint32_t key = KeyValueHash(*child, rules.mode, rules.ignoreAttributes, rules.ignoreValues);
            element.keySum = static_cast<int32_t>(static_cast<uint32_t>(element.keySum) + key);
        }
    }
}

void SummarizeSubtree(XMLNode& top, const SummaryRules& rules, LoadHooks& hooks)
{
    ForEachPostOrder(&top, [&](XMLNode& n) { SummarizeElement(n, rules, hooks); });
}

}  // namespace velmark
