#pragma once
// The visual program's own values kept in the per-user store beside the comparison settings:
// window placement, start-up and view switches, the XML-to-CSV field options and the last
// folders. Each field is named by its store value name; the initializers are the values before
// anything is read.
#include "engine/options/CompareOptions.h"

#include <cstdint>
#include <string>

namespace velmark {

struct VisualSettings {
    // A window edge that was never stored.
    static constexpr std::int32_t kNoPosition = -111;
    // `ViewMode` values.
    static constexpr std::uint32_t kViewNormal = 1086;
    static constexpr std::uint32_t kViewDifferences = 1087;
    static constexpr std::uint32_t kViewSimilarities = 1088;

    std::uint32_t TipOfTheDay = 1801;  // next tip text 1801..1843; 0 = no tips at start
    // Main window rectangle at exit, screen coordinates.
    std::int32_t LeftMainPos = kNoPosition;
    std::int32_t TopMainPos = kNoPosition;
    std::int32_t RightMainPos = kNoPosition;
    std::int32_t BottomMainPos = kNoPosition;
    std::uint32_t OpenAfterSave = 0;
    std::u16string ExternalApplication = u"default";  // "default": the file's associated program
    std::uint32_t AutoCompare = 1;
    std::uint32_t AutoLoad = 0;
    std::uint32_t AutoSelect = 1;
    std::uint32_t DisplayConfirmation = 1;
    std::uint32_t LoadSeparate = 1;
    std::uint32_t DisplayFullMode = 1;
    std::uint32_t HandleNewLine = 1;
    std::uint32_t AdjustView = 0;
    std::uint32_t ResultView = 1;
    std::uint32_t AutoScroll = 1;
    std::uint32_t SplitVertically = 1;
    std::uint32_t ViewMode = kViewNormal;
    std::uint32_t AddAllElements = 0;
    std::uint32_t ShortNameField = 0;
    std::uint32_t IgnoreElementsByFullName = 1;
    // After Compare Files the paths to every difference are opened when neither document holds
    // more elements than the limit.
    std::uint32_t ExpandAfterCompare = 0;
    std::uint32_t ExpandAfterCompareLimit = 20000;
    std::u16string LeftDir;
    std::u16string RightDir;
    std::u16string SaveDir;
    std::u16string OptionsDir;
    std::uint32_t ApplicationVersion = 0;  // the version that wrote the values; 0 = never stored

    // The visual program's reset of these values: the switches that follow the options go back
    // to their defaults; window placement, folders, tip number, AutoCompare, AutoLoad,
    // AutoSelect, SplitVertically, ViewMode and ApplicationVersion are kept.
    void Reset();

    bool operator==(const VisualSettings&) const = default;
};

// The visual program's reset to defaults: the settings record (ResetVisual) and its own values.
void ResetVisualProgram(CompareOptions& options, VisualSettings& visual, bool anyDocumentLoaded);

}  // namespace velmark
