#pragma once
// The visual program's summary after "Compare Files" and "Compare Elements": the text of the
// message box and of the status bar.
#include "engine/compare/CompareCounters.h"
#include "platform/MessageOutput.h"

#include <cstdint>
#include <string>

namespace velmark {

// What was compared: two documents ("Compare Files") or two elements ("Compare Elements").
enum class SummaryOf { Documents, Elements };

struct Summary {
    // With differences: the five counts, a blank line and "Too many differences?..."; caption
    // "Found elements", warning icon, Help button with topic "htm/cmpimprove.htm".
    // Without: "Two XML Documents are identical !" (or "Elements"); caption "Identical",
    // information icon.
    Message box;
    // "R#" and the text with differences, "O#" and the text without.
    std::u16string statusText;
    // The box is shown only when MessageBoxOutput and ResultView are both on; the status text
    // is shown in any case.
    bool showBox = false;
};

// `firstCount` and `secondCount` are the numbers of elements of the two compared subtrees,
// their top elements included. Deleted is firstCount - identical - different, added
// secondCount - identical - different.
Summary BuildSummary(const CompareCounters& counters, uint32_t firstCount, uint32_t secondCount, SummaryOf what,
                     bool messageBoxOutput, bool resultView);

// Shows the box through `sink` when `summary.showBox` is set.
void ShowSummary(const Summary& summary, MessageSink& sink);

}  // namespace velmark
