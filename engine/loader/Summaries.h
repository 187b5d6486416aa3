#pragma once
// Subtree summaries of finished elements: descendant count, structure, text and attribute
// summaries with their weights, and the key sum, all over counted children only (children whose
// ignoreState is 0). The library adds them up as each element ends; the visual program
// recomputes them for the whole tree before comparing.
#include <cstdint>

namespace velmark {

struct XMLNode;
class LoadHooks;

struct SummaryRules {
    int mode = 0;                  // comparison mode 0..3
    bool ignoreAttributes = false; // `IgnoreAttributes`: key values leave attributes out
    bool ignoreValues = false;     // `IgnoreValues`: key values leave content out
};

// Recomputes the summaries of `element` from its children, whose own summaries must be final.
// Key children (hooks.IsKeyChild) add their KeyValueHash to keySum.
void SummarizeElement(XMLNode& element, const SummaryRules& rules, LoadHooks& hooks);

// Adds finished, counted `child` into the summaries of `parent` (as SummarizeElement adds each
// child): for adding up while loading, when the child's record is still at hand.
void AddToSummary(XMLNode& parent, const XMLNode& child, const SummaryRules& rules, LoadHooks& hooks);
// Zeroes the summaries of `element` (one that counts none of its children).
void ClearSummary(XMLNode& element);

// Recomputes the summaries of `top` and of every descendant, children first, without recursion.
void SummarizeSubtree(XMLNode& top, const SummaryRules& rules, LoadHooks& hooks);

}  // namespace velmark
