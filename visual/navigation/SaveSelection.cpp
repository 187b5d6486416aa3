/*
 * Builds a ResultRequest from the chosen element, its document and the command, and hands it to a
 * ResultDocument writer made from the options, the comparison's settings and the rules. SavedName
 * gives the name ResultPath derives from the same path.
 */
#include "visual/navigation/SaveSelection.h"

#include "engine/compare/Comparison.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/Rules.h"
#include "output/result/ResultDocument.h"

namespace velmark {

std::u16string SavedName(std::u16string_view path) { return ResultPath(path); }

bool SaveSelection(int command, XMLNode& start, const XMLTree& document, std::u16string_view path,
                   const CompareOptions& options, const Comparison& comparison, const Rules& rules,
                   MessageRouter& router)
{
    const ResultDocument writer(options, comparison.Settings(), rules);
    ResultRequest request;
    // The command id is cast straight to OutputKind, so the save commands' ids must equal the
    // OutputKind values they stand for.
    request.kind = static_cast<OutputKind>(command);
    request.start = &start;
    request.sourceRecord = DocumentRecord(document);
    request.doctype = VisualDoctype(document, start);
    return writer.SaveToFile(path, request, router, kVisualSaveLocation);
}

}  // namespace velmark
