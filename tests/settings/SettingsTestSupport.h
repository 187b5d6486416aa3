/*
 * Snapshot turns a CompareOptions record into one line of name=value pairs, with its two UTF-16
 * strings and its limits included. Two records then compare with a single EXPECT_EQ, and a failing
 * test prints the field that differs.
 */
#pragma once
// Helpers of the settings tests: a scratch folder, file bytes, and a printable snapshot of every
// field of the settings record so that two records compare in one line.
#include "tests/common/ScratchFolder.h"
#include "engine/options/CompareOptions.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace velmark::test {

// Every field of the record, "name=value" separated by blanks.
inline std::string Snapshot(CompareOptions o)
{
    std::ostringstream s;
// The unary + promotes bool and char-sized fields to int, so each prints as a number rather than
// as a character: a value of 1 shows as 1, not as control character 1.
#define VELMARK_FIELD(f) s << #f "=" << +o.f << ' ';
    VELMARK_FIELD(DoNamespaces) VELMARK_FIELD(DoSchema) VELMARK_FIELD(SchemaFullChecking)
    VELMARK_FIELD(ValidationErrorAsFatal) VELMARK_FIELD(ContinueAfterFatalError)
    VELMARK_FIELD(SchemaValidation) VELMARK_FIELD(UseExternalSchema) VELMARK_FIELD(AllowNonPrintableChars)
    VELMARK_FIELD(XMLElementCaseSensitive) VELMARK_FIELD(XMLAttributeCaseSensitive)
    VELMARK_FIELD(ShowErrorMessages) VELMARK_FIELD(LogErrorMessages) VELMARK_FIELD(ConsoleOutput)
    VELMARK_FIELD(MessageBoxOutput) VELMARK_FIELD(CompareLevel) VELMARK_FIELD(FlagComparsion)
    VELMARK_FIELD(IgnoreAttributes) VELMARK_FIELD(UniqueAttributes) VELMARK_FIELD(IgnoreValues)
    VELMARK_FIELD(IgnoreNamespaces) VELMARK_FIELD(IgnoreOrderElements) VELMARK_FIELD(NormalizeDate)
    VELMARK_FIELD(FlagNormalizeDate) VELMARK_FIELD(NormalizeNumber) VELMARK_FIELD(DecimalPlaces)
    VELMARK_FIELD(SignificantFigures) VELMARK_FIELD(LoadIgnoredAtStartUp)
    VELMARK_FIELD(IncludeIgnoredElements) VELMARK_FIELD(PrintDoctype) VELMARK_FIELD(InsertPI)
    VELMARK_FIELD(UseEncoding) VELMARK_FIELD(EndOfLine) VELMARK_FIELD(HighlightChars)
    VELMARK_FIELD(ExpandDiff) VELMARK_FIELD(ReportInResultFile) VELMARK_FIELD(SaveOnlyIfDifferent)
    VELMARK_FIELD(UseQuarnelOptions) VELMARK_FIELD(Debug)
#undef VELMARK_FIELD
    s << "EncodingString=" << std::string(o.EncodingString.begin(), o.EncodingString.end()) << ' ';
    // The UTF-16 strings become std::string one unit per char, which keeps them in the same stream
    // as the numbers; two equal strings always print alike.
    const std::u16string schema = o.PathToExternalSchema();
    s << "PathToExternalSchema=" << std::string(schema.begin(), schema.end()) << ' ';
    // The limits come from accessors, not fields. never and unlimited are written back to back and
    // the two thresholds follow after commas, so a level change that moves the limits shows here.
    s << "limits=" << o.Limits().never << o.Limits().unlimited << ',' << o.Limits().unpairedBelow
      << ',' << o.Limits().productBelow;
    return s.str();
}

}  // namespace velmark::test
