#pragma once
// Differences between two strings character by character: a greedy forward alignment that
// looks for the next common character at most CandidateOrder::kReach positions ahead.
#include "engine/pairing/HighlightRuns.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmark {

// One mark per unit of `left`: 1 when the alignment found it common with a unit of `right`.
// A candidate pair of equal units (upper-cased first with `ignoreCase`) is taken at once when
// it is the next pair of both strings; further ahead, the next min(max(x, y), 4) pairs after it
// must be equal too, where a string's end or a pair of two units up to U+0020 ends the check
// successfully. The alignment stops when either string is used up.
// Cost: at most about 65 * 65 candidate tests per accepted candidate and 130 per slide of the
// window, each of at most 5 unit comparisons: linear in the lengths, never quadratic.
std::vector<uint8_t> MarkCommonChars(std::u16string_view left, std::u16string_view right, bool ignoreCase);

// Adds a run of `kind` at `offset` + p for every maximal run of unmarked units of `marks`.
// Returns whether there was room for all of them.
bool AddUnmarkedRuns(const std::vector<uint8_t>& marks, uint32_t offset, uint8_t kind, HighlightRuns& runs);

// MarkCommonChars, then AddUnmarkedRuns with kind 2.
bool AddCharDifferenceRuns(std::u16string_view left, std::u16string_view right, bool ignoreCase,
                           uint32_t offset, HighlightRuns& runs);

}  // namespace velmark
