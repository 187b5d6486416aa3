#pragma once
// The Options dialog without its widgets: every control's value, read from the settings and
// applied back to them, the colour list, and what follows an OK.
//
// A control's value is a number (check boxes and radio buttons 0 or 1, drop lists their
// position) or a text (edits, the editable encoding name list), keyed by the control number.
#include "engine/options/CompareOptions.h"
#include "settings/store/PaneColors.h"
#include "settings/store/VisualSettings.h"
#include "visual/dialogs/ControlIds.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmark {

struct OptionsValues {
    std::map<int, int> numbers;
    std::map<int, std::u16string> texts;

    int Number(int id) const;
    const std::u16string& Text(int id) const;
};

// The check boxes bound one to one (or, 1012 and 1011, to a bit) to a setting.
const std::vector<int>& OptionCheckBoxes();
// The three radio rows: first control number and count.
struct RadioRow {
    int first;
    int count;
};
inline constexpr RadioRow kModeRadios{ctl::kModeStrict, 4};
inline constexpr RadioRow kDateRadios{ctl::kDateNone, 4};
inline constexpr RadioRow kLineEndRadios{ctl::kLineEndNone, 4};

// The controls as the settings say.
OptionsValues ReadOptionControls(CompareOptions& options, const VisualSettings& visual);
// The controls into the settings: check boxes and radio buttons into their settings, the first
// selected radio of a row, numbers from their edits (at most 8 characters; with "Normalize"
// clear -1 and 0), the external application ("default" when empty, kept when 255 characters or
// longer), the schema location (cleared when empty or longer than 254), then the encoding name
// (1 to 31 characters, else "<none>"), which brings the line end back to 1 when it names nothing
// supported. The CompareLevel limits follow.
void ApplyOptionControls(const OptionsValues& values, CompareOptions& options, VisualSettings& visual);

// The names list 1064 offers for an encoding kind (1063 position), "<none>" last.
std::vector<std::u16string> EncodingNamesFor(int kind);
inline constexpr const char16_t* kEncodingKinds[] = {u"Default", u"ANSI", u"DOS", u"UTF-8", u"Unicode"};

// The colour list 1701, in order; the working copy is indexed the same way.
inline constexpr const char* kColorNames[] = {
    "NAME:Changed element:Background",         "NAME:Deleted element:Background",
    "NAME:Selected changed element:Background", "NAME:Selected deleted element:Background",
    "NAME:Changed element:Foregroung",         "NAME:Deleted element:Foregroung",
    "ATTRIBUTES:Changed attribute:Background", "CONTENT:Deleted text:Background",
    "ATTRIBUTES:Changed attribute:Foregroung", "CONTENT:Deleted text:Foregroung",
    "CONTENT:Deleted element:Foregroung"};
using ColorCopy = std::array<uint32_t, 11>;
ColorCopy CopyColors(const PaneColors& colors);
PaneColors ColorsFrom(const ColorCopy& copy);

// The values noted before the dialog that decide what follows an OK.
struct OptionsSnapshot {
    int32_t DecimalPlaces = 0;
    uint32_t NormalizeNumber = 0;
    uint32_t dateMode = 0;
    uint32_t HandleNewLine = 0;
    uint32_t IgnoreNamespaces = 0;
    uint32_t DisplayFullMode = 0;
    uint32_t CompareLevel = 0;
    uint32_t FlagComparsion = 0;
    uint32_t IgnoreAttributes = 0;
    uint32_t UniqueAttributes = 0;
    uint32_t IgnoreValues = 0;

    static OptionsSnapshot Of(const CompareOptions& options, const VisualSettings& visual);
};

struct AfterOptions {
    bool askReload = false;     // the reload question (a document is loaded and loading changed)
    bool rebuildTexts = false;  // DisplayFullMode changed: the element texts are built again
    bool compareAgain = false;  // compared documents and a comparison setting changed
    bool redraw = false;        // otherwise both panes are redrawn
    bool notifyFolders = false;
};
AfterOptions PlanAfterOptions(const OptionsSnapshot& before, const OptionsSnapshot& after, bool documentLoaded,
                              bool compared);

}  // namespace velmark
