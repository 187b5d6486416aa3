/*
 * Builds the report text from the figures: identical documents stop after the header, and
 * otherwise the deleted count and the similarity are derived from the counters.
 */
#include "library/ComparisonReport.h"

#include <algorithm>
#include <cstdio>

namespace velmark {
namespace {

std::u16string Number(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Rounded to two decimals, at least one digit before the point ("87.50", "0.50").
std::u16string Percentage(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    const std::string_view digits(buffer);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

ComparisonReport BuildComparisonReport(std::u16string_view first, std::u16string_view second,
                                       const ReportFigures& figures)
{
    ComparisonReport report;
    std::u16string& text = report.text;
    text = u"TARVEX has compared two XML files\nFirst file: ";
    text += first;
    text += u"\nSecond file: ";
    text += second;
    text += u"\n";
    const CompareCounters& c = figures.counters;
    if (c.different == 0) {
        text += u"The two XML files are IDENTICAL !\n";
        report.icon = MessageIcon::Information;
        return report;
    }
    const int64_t paired = int64_t(c.identical) + c.different;
    // Each pair takes one element from each document, so the rest of the total is the unpartnered
    // elements. Example: a total of 20 with 6 identical and 2 different pairs gives 20 - 16 = 4
    // deleted.
    const int64_t deleted = int64_t(figures.elementTotal) - 2 * paired;
    const uint32_t larger = std::max(figures.firstElements, figures.secondElements);
    // This is the pairs minus c.changed, over the larger document. Example: 8 pairs, 2 changed,
    // and documents of 10 and 8 elements give 6 * 100 / 10 = 60.00; a zero larger count gives 0.
    const double similarity = larger ? double(paired - c.changed) * 100.0 / larger : 0.0;
    text += u"The two XML files are NOT IDENTICAL !\n";
    text += Number(deleted) + u" element(s) were deleted\n";
    text += Number(c.different) + u" element(s) were changed\n";
    text += Number(c.ignored) + u" element(s) were ignored\n";
    text += u"Similarity " + Percentage(similarity) + u"%\n";
    report.icon = MessageIcon::Warning;
    return report;
}

}  // namespace velmark
