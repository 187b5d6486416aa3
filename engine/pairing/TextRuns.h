#pragma once
// Highlight runs of an element's text against its partner's text.
#include "engine/pairing/AttributeItems.h"
#include "engine/pairing/HighlightRuns.h"
#include "engine/pairing/PairingSettings.h"

#include <cstddef>

namespace velmark {

// Replaces the content of `runs` by the differences of the element's text (pair.own.element)
// from its partner's, all of kind 2: with highlightChars, every run of characters the character
// alignment does not find common; otherwise every word (token) the word alignment does not find
// common. The partner's text counts as absent when its ignoreFlags has bit 1; then the whole
// text (with highlightChars) or every token differs. Nothing when the pair is not built, the
// element has no text, or its ignoreFlags has bit 1 (text ignored). Returns the number of runs.
// Meant for elements whose own text differs: with a mode that ignores blanks, texts that differ
// only in blanks still give runs over the blanks.
size_t TextRuns(const AttributePair& pair, const PairingSettings& settings, HighlightRuns& runs);

}  // namespace velmark
