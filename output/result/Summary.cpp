/*
 * Builds the summary of a comparison from its counters and the sizes of the two compared subtrees.
 * The warning text with the counts is used when any pair differed, otherwise the identical text.
 * ShowSummary shows only the box, and only when showBox is set.
 */
#include "output/result/Summary.h"

#include "platform/Utf.h"

#include <cinttypes>
#include <cstdio>

namespace velmark {

namespace {

// One "%-11s:  %d\n" line.
std::string CountLine(const char* label, int64_t count)
{
    // The label is padded to 11 characters; snprintf cuts a longer line at the buffer size.
    char line[64];
    std::snprintf(line, sizeof line, "%-11s:  %" PRId64 "\n", label, count);
    return line;
}

}  // namespace

Summary BuildSummary(const CompareCounters& counters, uint32_t firstCount, uint32_t secondCount, SummaryOf what,
                     bool messageBoxOutput, bool resultView)
{
    Summary summary;
    summary.showBox = messageBoxOutput && resultView;
    // Only counters.different chooses between the two texts.
    if (counters.different != 0) {
        // The sums are done in int64_t, so the subtractions below do not wrap as unsigned values.
        // Example: firstCount 10, identical 7, different 2 gives Deleted 1.
        const int64_t pairs = int64_t{counters.identical} + counters.different;
        std::string text = CountLine("Identical", counters.identical) + CountLine("Deleted", firstCount - pairs)
            + CountLine("Added", secondCount - pairs) + CountLine("Different", counters.different)
            + CountLine("Ignored", counters.ignored)
            + "\nToo many differences?\nYou may change comparison settings\nClick Help for details";
        summary.box.text = FromUtf8(text);
        summary.box.caption = u"Found elements";
        summary.box.icon = MessageIcon::Warning;
        summary.box.hasHelp = true;
        summary.box.helpTopic = u"htm/cmpimprove.htm";
        summary.statusText = u"R#" + summary.box.text;
    } else {
        summary.box.text = what == SummaryOf::Documents ? u"Two XML Documents are identical !"
                                                        : u"Two XML Elements are identical !";
        summary.box.caption = u"Identical";
        summary.box.icon = MessageIcon::Information;
        summary.statusText = u"O#" + summary.box.text;
    }
    return summary;
}

void ShowSummary(const Summary& summary, MessageSink& sink)
{
    if (summary.showBox) sink.Show(summary.box);
}

}  // namespace velmark
