#pragma once
// The library's plain-text report of one comparison, shown with the caption
// "Comparison result" and written into the result document's header when asked.
#include "engine/compare/CompareCounters.h"
#include "platform/MessageOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

inline constexpr std::u16string_view kReportCaption = u"Comparison result";

// The sizes a report is computed from.
struct ReportFigures {
    CompareCounters counters;
    uint32_t firstElements = 0;   // elements of the first document, root included
    uint32_t secondElements = 0;  // elements of the second document, root included
    uint32_t elementTotal = 0;    // both documents' elements (2 when only the roots were compared)
};

struct ComparisonReport {
    std::u16string text;
    MessageIcon icon = MessageIcon::Information;
};

// The header with both paths as passed, then "The two XML files are IDENTICAL !" (information)
// or, when `different` is not 0, "NOT IDENTICAL !" with the deleted (unpartnered elements of both
// documents), changed (`different`) and ignored counts and the similarity: the elements that are
// identical or differ only below, as a percentage of the larger document, with two decimals
// (warning).
ComparisonReport BuildComparisonReport(std::u16string_view first, std::u16string_view second,
                                       const ReportFigures& figures);

}  // namespace velmark
