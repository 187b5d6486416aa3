/*
 * Computes highlight runs of an element's text against its partner's, choosing character or word
 * alignment from the settings; a partner whose text is ignored is compared as if its text were
 * empty.
 */
#include "engine/pairing/TextRuns.h"

#include "engine/model/XMLNode.h"
#include "engine/pairing/CharDifferences.h"
#include "engine/pairing/WordDifferences.h"

namespace velmark {

size_t TextRuns(const AttributePair& pair, const PairingSettings& settings, HighlightRuns& runs)
{
    // Cleared before any check, so every early return leaves an empty table and reports 0.
    runs.Clear();
    const XMLNode* element = pair.own.element;
    const XMLNode* partner = pair.partner.element;
    if (!pair.built || !element || !partner || (element->ignoreFlags & kIgnoreText) || element->Text().empty())
        return 0;
    // An empty partner text leaves every character and every token of the element unmatched.
    const std::u16string_view other = (partner->ignoreFlags & kIgnoreText) ? std::u16string_view() : partner->Text();
    // Character alignment gets only the case flag, while word alignment gets the whole mode, so
    // both blanks and case shape the token hashes.
    if (settings.highlightChars)
        AddCharDifferenceRuns(element->Text(), other, settings.IgnoresCase(), 0, runs);
    else
        AddWordDifferenceRuns(element->Text(), other, settings.mode, runs);
    return runs.size();
}

}  // namespace velmark
