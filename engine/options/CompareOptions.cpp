/*
 * Sets every comparison setting back to its default through one shared reset that the visual and
 * library resets both build on. The two setters keep the derived values in step: `m_limits`
 * follows `CompareLevel`, and `FlagNormalizeDate` follows `NormalizeDate`. The shared reset never
 * touches `AllowNonPrintableChars`, the two name case rules or the external schema location, so
 * each caller decides about those.
 */
#include "engine/options/CompareOptions.h"

namespace velmark {

void CompareOptions::ResetCommon()
{
    DoNamespaces = true;
    DoSchema = true;
    SchemaFullChecking = false;
    ValidationErrorAsFatal = false;
    ContinueAfterFatalError = false;
    SchemaValidation = SchemaValidationValue::Auto;
    UseExternalSchema = 0;
    OfflineMode = 0;
    ShowErrorMessages = 1;
    LogErrorMessages = 0;
    ConsoleOutput = 1;
    MessageBoxOutput = 1;

    CompareLevel = CompareLevelValue::Full;
    FlagComparsion = 0;
    IgnoreAttributes = 0;
    UniqueAttributes = 0;
    IgnoreValues = 0;
    IgnoreNamespaces = 0;
    IgnoreOrderElements = 1;
    // Goes through the setter rather than a plain assignment so that `FlagNormalizeDate` drops
    // back to 0 as well.
    SetNormalizeDate(DateModeValue::None);
    NormalizeNumber = 0;
    DecimalPlaces = -1;
    SignificantFigures = 0;
    LoadIgnoredAtStartUp = 0;

    IncludeIgnoredElements = 0;
    PrintDoctype = 0;
    InsertPI = 0;
    UseEncoding = 0;
    EncodingString = u"<none>";
    EndOfLine = 1;

    HighlightChars = 0;
    ExpandDiff = 0;

    ReportInResultFile = 0;
    SaveOnlyIfDifferent = 0;
    UseQuarnelOptions = 0;
    Debug = 0;

    // With `CompareLevel` just set to Full, the limits become {false, true, 0, 0}.
    RecomputeLimits();
}

void CompareOptions::ResetVisual(bool anyDocumentLoaded)
{
    ResetCommon();
    AllowNonPrintableChars = 0;
    // While a document is loaded in either pane, the case rules keep their current values.
    if (!anyDocumentLoaded) {
        XMLElementCaseSensitive = 1;
        XMLAttributeCaseSensitive = 1;
    }
}

void CompareOptions::ResetLibrary(bool logMode)
{
    ResetCommon();
    XMLElementCaseSensitive = 1;
    XMLAttributeCaseSensitive = 1;
    // For example, logMode true gives LogErrorMessages 1, ShowErrorMessages 0 and MessageBoxOutput
    // 0.
    LogErrorMessages = logMode ? 1 : 0;
    ShowErrorMessages = logMode ? 0 : 1;
    MessageBoxOutput = logMode ? 0 : 1;
}

void CompareOptions::SetCompareLevel(uint32_t level)
{
    CompareLevel = level;
    RecomputeLimits();
}

void CompareOptions::RecomputeLimits()
{
    switch (CompareLevel) {
    // Fields in order: never, unlimited, unpairedBelow, productBelow. Under Fast, 5 and 5 unpaired
    // give a sum of 10, below 11, and a product of 25, below 26.
    case CompareLevelValue::Strict: m_limits = {true, false, 0, 0}; break;
    case CompareLevelValue::Fast: m_limits = {false, false, 11, 26}; break;
    case CompareLevelValue::Normal: m_limits = {false, false, 21, 101}; break;
    case CompareLevelValue::Full: m_limits = {false, true, 0, 0}; break;
    default: break;  // an unknown level keeps the limits of the previous one
    }
}

void CompareOptions::SetNormalizeDate(uint32_t mode)
{
    NormalizeDate = mode;
    FlagNormalizeDate = mode == DateModeValue::OnlyDate   ? 2u
                        : mode == DateModeValue::OnlyTime ? 1u
                                                          : 0u;
}

// Round trip through the derived flag: OnlyDate (2) gives flag 2 and returns OnlyDate.
// DateAndTime, or an unknown mode such as 7, gives flag 0 and returns DateAndTime.
uint32_t CompareOptions::EffectiveDateMode() const
{
    if (NormalizeDate == DateModeValue::None)
        return DateModeValue::None;
    if (FlagNormalizeDate == 1)
        return DateModeValue::OnlyTime;
    if (FlagNormalizeDate == 2)
        return DateModeValue::OnlyDate;
    return DateModeValue::DateAndTime;
}

}  // namespace velmark
