#pragma once
// The writer of settings files: every setting of the comparison record that a settings file
// carries, one "key=value" line each, so that LoadOptions with group 1 restores them all.
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"

#include <string>

namespace velmark {

// The lines, each ended by carriage return and line feed, in this order: XMLElementCaseSensitive,
// XMLAttributeCaseSensitive, AllowNonPrintableChars, DoNamespaces, DoSchema, SchemaFullChecking,
// ValidationErrorAsFatal, ContinueAfterFatalError, SchemaValidation, UseExternalSchema,
// PathToExternalSchema, OfflineMode (only when on), CompareLevel, CaseSensitive, IgnoreWhitespaces, IgnoreNamespaces,
// UniqueAttributes, DecimalPlaces, SignificantFigures, NormalizeNumber, NormalizeDate (the
// effective date mode), IgnoreAttributes, IgnoreValues, IgnoreOrderElements,
// IncludeIgnoredElements, PrintDoctype, InsertPI, UseEncoding, ShowErrorMessages,
// LogErrorMessages, HighlightChars, ExpandDiff, Encoding (the EncodingString name). Numbers are
// signed decimal. No list lines, no EndOfLine, no library-only settings. Getting the schema
// location restarts its lookup count, hence the non-const record.
std::u16string OptionsFileText(CompareOptions& options);

// Replaces (or creates) the file at `path` (UTF-8 path) atomically with OptionsFileText in the
// system code page (UTF-8, no byte-order mark). On failure the old file stays as it was, the
// system-error box "WriteOptionsToFile" with the path is shown and false returned.
bool WriteOptionsToFile(const std::string& path, CompareOptions& options, MessageRouter& messages);

}  // namespace velmark
