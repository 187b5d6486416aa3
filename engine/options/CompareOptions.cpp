#include "engine/options/CompareOptions.h"

namespace velmark {

void CompareOptions::ResetCommon()
{
    DoNamespaces = true;
    DoSchema = true;
    SchemaFullChecking = false;
    ValidationErrorAsFatal = false;
    ContinueAfterFatalError = false;
    SchemaValidation = 0;
    UseExternalSchema = 0;
    ShowErrorMessages = 1;
    LogErrorMessages = 0;
    ConsoleOutput = 1;
    MessageBoxOutput = 1;

    CompareLevel = 3;
    FlagComparsion = 0;
    IgnoreAttributes = 0;
    UniqueAttributes = 0;
    IgnoreValues = 0;
    IgnoreNamespaces = 0;
    IgnoreOrderElements = 1;
    SetNormalizeDate(0);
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

    RecomputeLimits();
}

void CompareOptions::ResetVisual(bool anyDocumentLoaded)
{
    ResetCommon();
    AllowNonPrintableChars = 0;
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
    case 0: m_limits = {true, false, 0, 0}; break;
    case 1: m_limits = {false, false, 11, 26}; break;
    case 2: m_limits = {false, false, 21, 101}; break;
    case 3: m_limits = {false, true, 0, 0}; break;
    default: break;  // an unknown level keeps the limits of the previous one
    }
}

void CompareOptions::SetNormalizeDate(uint32_t mode)
{
    NormalizeDate = mode;
    FlagNormalizeDate = mode == 2 ? 2u : mode == 3 ? 1u : 0u;
}

uint32_t CompareOptions::EffectiveDateMode() const
{
    if (NormalizeDate == 0)
        return 0;
    if (FlagNormalizeDate == 1)
        return 3;
    if (FlagNormalizeDate == 2)
        return 2;
    return 1;
}

}  // namespace velmark
