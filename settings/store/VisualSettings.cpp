/*
 * Pairs the settings record's visual reset with a reset of the visual program's option-following
 * switches; fields that Reset does not assign keep what was read.
 */
#include "settings/store/VisualSettings.h"

namespace velmark {

void VisualSettings::Reset()
{
    OpenAfterSave = 0;
    ExternalApplication = u"default";
    DisplayConfirmation = 1;
    LoadSeparate = 1;
    DisplayFullMode = 1;
    HandleNewLine = 1;
    AdjustView = 0;
    ResultView = 1;
    AutoScroll = 1;
    AddAllElements = 0;
    ShortNameField = 0;
    IgnoreElementsByFullName = 1;
    ExpandAfterCompare = 0;
    ExpandAfterCompareLimit = 20000;
}

void ResetVisualProgram(CompareOptions& options, VisualSettings& visual, bool anyDocumentLoaded)
{
    options.ResetVisual(anyDocumentLoaded);
    visual.Reset();
}

}  // namespace velmark
