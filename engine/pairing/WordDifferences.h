#pragma once
// Differences between two texts word by word: the tokens of both texts are aligned greedily,
// looking for the next common token at most CandidateOrder::kReach tokens ahead.
#include "engine/pairing/HighlightRuns.h"
#include "engine/pairing/Tokens.h"

#include <string_view>
#include <vector>

namespace velmark {

// Sets `matched` on the tokens the alignment finds common. An equal candidate is taken at once
// when it is the next pair of both texts; further ahead only when the pair after it is equal too
// (or either text has no token after it). Otherwise it is kept as the pending pair, the latest
// one replacing any earlier: it is marked as well when a later candidate is taken that differs
// from it on both sides, or when the alignment ends with it still pending.
// Cost: linear in the token counts (see CandidateOrder), one token comparison per candidate.
void MarkCommonTokens(std::vector<Token>& left, std::vector<Token>& right);

// Tokenizes both texts in `mode`, aligns them and adds a run of kind 2 over every token of
// `left` not found common. An empty `right` (no partner text) makes every token a difference.
// Returns false once the run table is full.
bool AddWordDifferenceRuns(std::u16string_view left, std::u16string_view right, int mode, HighlightRuns& runs);

}  // namespace velmark
