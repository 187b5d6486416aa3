/*
 * Joins a mixed element's non-empty trimmed runs with a spaced ellipsis for display; an element
 * without runs shows its plain text.
 */
#include "engine/model/MixedRuns.h"

namespace velmark {
std::u16string DisplayText(const XMLNode& element)
{
    const MixedRuns runs(element);
    if (runs.Empty())
        return std::u16string(element.Text());
    std::u16string out;
    runs.ForEach([&](const TextRun& run) {
        if (run.piece.empty())
            return;
        if (!out.empty())
            out += u" \u2026 ";
        out += run.piece;
    });
    return out;
}

}  // namespace velmark
