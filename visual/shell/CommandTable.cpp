/*
 * Keeps the main window's commands as fixed data: one CommandSpec per command, in the order the
 * menus list them, with the key-only commands last, plus three id lists for the commands a
 * selection enables, those a comparison enables, and the tool bar's layout. The accessors return
 * spans over these static arrays, so callers read the data in place and it stays valid for the
 * whole run. Every id in the selection and comparison lists has startGrey set in the table, so
 * these commands start greyed until that state is reached.
 */
#include "visual/shell/CommandTable.h"

#include "visual/shell/CommandIds.h"

#include <algorithm>
#include <array>

namespace velmark {
namespace {

using namespace cmd;
// Short names for the modifiers. An entry joins them to a key with operator| to form its
// QKeyCombination; an entry without a modifier wraps the bare key in QKeyCombination, and {}
// leaves the command without a key.
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;

// clang-format off
const CommandSpec kCommands[] = {
    {kOpenFirst, "Open &1st XML File", kCtrl | Qt::Key_L, false, "Open first XML file Ctrl+L"},
    {kOpenSecond, "Open &2nd XML File", kCtrl | Qt::Key_R, false, "Open second XML file Ctrl+R"},
    {kReloadFiles, "Reload files", kShift | Qt::Key_F5, true, ""},
    {kCompareFolders, "Compare Folders", {}, false, ""},
    {kXmlToCsv, "XML to CSV", QKeyCombination(Qt::Key_F4), true, ""},
    {kSaveElement, "&Save XML Element", QKeyCombination(Qt::Key_F8), true, "Save XML Element F8"},
    {kSaveReport, "Save &Report", {}, true, ""},
    {kSaveDifferences, "Save &Differences", {}, true, ""},
    {kMergeFiles, "&Merge XML Files", {}, true, ""},
    {kSaveCommon, "Save &Common Elements", {}, false, ""},
    {kSaveChanged, "Save Changed Elements", {}, false, ""},
    {kSaveDeleted, "Save D&eleted Elements", {}, false, ""},
    {kSaveDeletedAndChanged, "Save Deleted &And Changed Elements", {}, false, ""},
    {kEntireElement, "Entire Element", {}, false, ""},
    {kSaveEntireElement, "Save Entire Element", {}, false, ""},
    {kLoadEntireElement, "Load Entire Element", {}, false, ""},
    {kExit, "E&xit", kAlt | Qt::Key_X, false, ""},
    {kUndo, "&Undo", kCtrl | Qt::Key_Z, true, ""},
    {kRedo, "&Redo", kCtrl | Qt::Key_Y, true, ""},
    {kFind, "Find", kCtrl | Qt::Key_F, true, "Find Ctrl+F"},
    {kOpenEditor, "Open XML Editor", QKeyCombination(Qt::Key_F3), true, "Open XML Editor F3"},
    {kCompareFiles, "Compare Files", QKeyCombination(Qt::Key_F5), true, "Compare Files F5"},
    {kCompareElements, "Compare  Elements", QKeyCombination(Qt::Key_F6), true, "Compare Elements F6"},
    {kNextDifference, "Next Difference", QKeyCombination(Qt::Key_F10), true, "Next Difference F10"},
    {kPrevDifference, "Prev Difference", kShift | Qt::Key_F10, true, "Previous Difference Shift+F10"},
    {kNextUnmatched, "Next Deleted/Added", QKeyCombination(Qt::Key_F11), true, "Next Deleted/Added Element F11"},
    {kPrevUnmatched, "Prev Deleted/Added", kShift | Qt::Key_F11, true, "Previous Deleted/Added Element Shift+F11"},
    {kIgnoreElements, "Ignore Elements", QKeyCombination(Qt::Key_F7), true, "Ignore XML Elements F7"},
    {kIgnoreParticular, "Ignore Particular Element", QKeyCombination(Qt::Key_F9), true, "Ignore Particular XML Element F9"},
    {kIgnoredElementsDialog, "Ignored Elements...", {}, false, ""},
    {kKeyElement, "Key Element", QKeyCombination(Qt::Key_F2), true, ""},
    {kKeyAttribute, "Key Attribute", kShift | Qt::Key_F2, true, ""},
    {kSaveKeyElements, "Save Key Elements", {}, true, ""},
    {kLoadKeyElements, "Load Key Elements", {}, false, ""},
    {kReplaceElement, "Replace Element with", {}, false, ""},
    {kSynchronizeElements, "Synchronize Elements", {}, false, ""},
    {kInsertElement, "Insert Element", {}, false, ""},
    {kExpandNodes, "Expand Nodes", kCtrl | Qt::Key_E, true, ""},
    {kCollapseNodes, "Collapse Nodes", kCtrl | Qt::Key_S, true, ""},
    {kOptions, "&Options...", {}, false, ""},
    {kFontTree, "XML Tree", {}, false, ""},
    {kFontElementWindow, "XML Element Window", {}, false, ""},
    {kViewNormal, "&Normal", {}, false, ""},
    {kViewDifferences, "&Differences", {}, false, ""},
    {kViewSimilarities, "&Similarities", {}, false, ""},
    {kSplitHorizontally, "Split Horizontally", {}, false, ""},
    {kSplitVertically, "Split Vertically", {}, false, ""},
    {kHelpTopics, "Help &Topics", QKeyCombination(Qt::Key_F1), false, ""},
    {kOnTheWeb, "Quarnel on the Web", {}, false, ""},
    {kCheckForUpdates, "Check for Updates", {}, false, ""},
    {kTechnicalSupport, "Technical Support", {}, false, ""},
    {kTipOfTheDay, "Tip of the Day", {}, false, ""},
    {kAbout, "&About", kAlt | Qt::Key_Question, false, ""},
    {kNextDifferenceSameLevel, "", kCtrl | Qt::Key_F10, false, "Next Difference on the same level Ctrl+F10"},
    {kPrevDifferenceSameLevel, "", kCtrl | kShift | Qt::Key_F10, false, "Previous Difference on the same level Ctrl+Shift+F10"},
    {kNextUnmatchedSameLevel, "", kCtrl | Qt::Key_F11, false, "Next Deleted/Added Element on the same level Ctrl+F11"},
    {kPrevUnmatchedSameLevel, "", kCtrl | kShift | Qt::Key_F11, false, "Previous Deleted/Added Element on the same level Ctrl+Shift+F11"},
    {kKeyElementSecond, "", kCtrl | Qt::Key_F2, false, ""},
    {kUnassignedKey, "", kCtrl | kShift | Qt::Key_F12, false, ""},
};
// clang-format on

constexpr std::array kSelection = {kFind,          kReloadFiles, kSaveElement,    kXmlToCsv,
                                   kOpenEditor,    kIgnoreElements, kIgnoreParticular, kKeyElement,
                                   kKeyAttribute,  kSaveKeyElements, kExpandNodes,   kCollapseNodes};
// Only the three save and merge commands that need a comparison result; the other greyed commands
// are in neither list.
constexpr std::array kCompared = {kSaveReport, kSaveDifferences, kMergeFiles};
// Each 0 is a separator and no command id is 0. The two zeros split the bar into three groups: the
// two compare commands, then the four difference and deleted/added moves, then the element tools
// from Find to Ignore Particular Element.
constexpr std::array kCommandBar = {kCompareFiles,  kCompareElements, 0,          kNextDifference, kPrevDifference,
                                    kNextUnmatched, kPrevUnmatched,   0,          kFind,           kSaveElement,
                                    kOpenEditor,    kIgnoreElements,  kIgnoreParticular};

}  // namespace

// The span's length comes from the array itself, so an entry added to the table is seen by every
// caller without further change.
std::span<const CommandSpec> Commands() { return kCommands; }

// Each of these lists is a span over the matching constexpr array above.
std::span<const int> SelectionCommands() { return kSelection; }
std::span<const int> ComparedCommands() { return kCompared; }
std::span<const int> CommandBarPositions() { return kCommandBar; }

}  // namespace velmark
