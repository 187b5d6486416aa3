#pragma once
// The one record of settings that decides how documents are parsed, compared, normalised and
// written. Every setting is named by its store value name, letter for letter; flags are 32-bit
// values tested for non-zero, flag8 settings are bools.
#include "engine/options/ExternalSchemaLocation.h"

#include <cstdint>
#include <string>

namespace velmark {

// How hard unpaired children are paired, derived from `CompareLevel`.
struct CompareLevelLimits {
    bool never = false;            // Strict: unpaired children are never paired by similarity
    bool unlimited = true;         // Full: no limit
    uint32_t unpairedBelow = 0;    // both sides' unpaired counts together must be below this
    uint32_t productBelow = 0;     // the product of both sides' unpaired counts must be below this
};

// Values of `SchemaValidation`.
struct SchemaValidationValue {
    static constexpr uint32_t Auto = 0;    // validate when the document names a grammar
    static constexpr uint32_t Never = 1;   // read nothing outside the document
    static constexpr uint32_t Always = 2;
};

// Values of `CompareLevel`.
struct CompareLevelValue {
    static constexpr uint32_t Strict = 0;
    static constexpr uint32_t Fast = 1;
    static constexpr uint32_t Normal = 2;
    static constexpr uint32_t Full = 3;
};

// Values of `NormalizeDate`.
struct DateModeValue {
    static constexpr uint32_t None = 0;
    static constexpr uint32_t DateAndTime = 1;
    static constexpr uint32_t OnlyDate = 2;
    static constexpr uint32_t OnlyTime = 3;
};

struct CompareOptions {
    // Parser settings.
    bool DoNamespaces = true;
    bool DoSchema = true;
    bool SchemaFullChecking = false;
    bool ValidationErrorAsFatal = false;
    bool ContinueAfterFatalError = false;
    uint32_t SchemaValidation = SchemaValidationValue::Auto;  // SchemaValidationValue
    uint32_t UseExternalSchema = 0;
    uint32_t AllowNonPrintableChars = 0;
    // Nothing is fetched from the network for a document: an external DTD, entity or schema
    // that no XML catalog resolves to a local file is left out with a warning.
    uint32_t OfflineMode = 0;
    uint32_t XMLElementCaseSensitive = 1;
    uint32_t XMLAttributeCaseSensitive = 1;
    uint32_t ShowErrorMessages = 1;
    uint32_t LogErrorMessages = 0;
    uint32_t ConsoleOutput = 1;
    uint32_t MessageBoxOutput = 1;

    // Comparison settings.
    uint32_t CompareLevel = CompareLevelValue::Full;  // CompareLevelValue
    uint32_t FlagComparsion = 0;     // bit 0 ignore white space, bit 1 ignore case
    uint32_t IgnoreAttributes = 0;
    uint32_t UniqueAttributes = 0;
    uint32_t IgnoreValues = 0;
    uint32_t IgnoreNamespaces = 0;
    uint32_t IgnoreOrderElements = 1;
    uint32_t NormalizeDate = DateModeValue::None;  // DateModeValue
    uint32_t FlagNormalizeDate = 0;  // derived from NormalizeDate: 2 only date, 1 only time
    uint32_t NormalizeNumber = 0;
    int32_t DecimalPlaces = -1;      // -1 not used, else 0..10
    uint32_t SignificantFigures = 0; // 0 not used, else 0..10
    uint32_t LoadIgnoredAtStartUp = 0;

    // Output settings.
    uint32_t IncludeIgnoredElements = 0;
    uint32_t PrintDoctype = 0;
    uint32_t InsertPI = 0;
    uint32_t UseEncoding = 0;
    std::u16string EncodingString = u"<none>";  // the chosen encoding's name
    uint32_t EndOfLine = 1;                       // 0 None, 1 DOS PC, 2 UNIX, 3 Mac

    // View settings of the visual program that travel with the record.
    uint32_t HighlightChars = 0;
    uint32_t ExpandDiff = 0;

    // Library-only settings (kept without effect by the visual program).
    uint32_t ReportInResultFile = 0;
    uint32_t SaveOnlyIfDifferent = 0;
    uint32_t UseQuarnelOptions = 0;
    uint32_t Debug = 0;

    // Visual program: every setting back to its default. The name case rules go back to 1 only
    // when no document is loaded in either pane; `PathToExternalSchema` is kept.
    void ResetVisual(bool anyDocumentLoaded);
    // Library: as the visual reset, with the case rules always 1, `AllowNonPrintableChars` kept,
    // and the message settings following `logMode`.
    void ResetLibrary(bool logMode);

    // Stores the level; the derived limits follow only for a level 0 to 3.
    void SetCompareLevel(uint32_t level);
    const CompareLevelLimits& Limits() const { return m_limits; }
    // Recomputes the derived limits from `CompareLevel` (a level outside 0..3 keeps the old ones).
    void RecomputeLimits();

    // Stores `NormalizeDate` and derives `FlagNormalizeDate`.
    void SetNormalizeDate(uint32_t mode);
    // 0 when NormalizeDate is 0; else 3 for time only, 2 for date only, 1 for date and time.
    uint32_t EffectiveDateMode() const;

    // The comparison mode 0..3 (low two bits of `FlagComparsion`).
    int Mode() const { return static_cast<int>(FlagComparsion & 3u); }

    void SetPathToExternalSchema(std::u16string_view text) { m_schema.Parse(text); }
    std::u16string PathToExternalSchema() { return m_schema.Get(); }
    ExternalSchemaLocation& SchemaLocation() { return m_schema; }
    const ExternalSchemaLocation& SchemaLocation() const { return m_schema; }

private:
    void ResetCommon();

    CompareLevelLimits m_limits{};
    ExternalSchemaLocation m_schema;
};

}  // namespace velmark
