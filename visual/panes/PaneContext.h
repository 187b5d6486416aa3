#pragma once
// What the two panes share: the program's settings, rules and comparison they read (not owned),
// the drawing context, and the selection state of the program (which element the user selected,
// which partner was selected for it, whether a comparison result is shown).
#include "engine/compare/Comparison.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/Rules.h"
#include "settings/store/VisualSettings.h"
#include "visual/panes/ElementState.h"
#include "visual/panes/TreePainter.h"

namespace velmark {

class XMLTreeView;

// Set by the program before the panes are used; every pointer must outlive the panes. Settings
// are read when they are needed, so changes take effect at the next painting or command.
struct PaneEnvironment {
    CompareOptions* options = nullptr;    // FlagComparsion, HighlightChars, ExpandDiff
    Rules* rules = nullptr;               // key elements, entire elements, ignored attributes
    const Comparison* comparison = nullptr;  // the settings of the last comparison
    VisualSettings* visual = nullptr;     // DisplayFullMode, HandleNewLine, AdjustView, AutoScroll,
                                          // ViewMode
};

struct PaneContext {
    PaneEnvironment env;
    TreePainter painter;

    bool compared = false;                   // a comparison result is shown
    bool linkedSelectionInProgress = false;  // the panes themselves select the linked element
    bool autoSelect = true;                  // the AutoSelect box
    XMLNode* currentNode = nullptr;          // the element the user selected last (either pane)
    XMLNode* linkedNode = nullptr;           // its partner, selected in the other pane
    XMLTreeView* currentPane = nullptr;      // the pane holding currentNode

    ShowContext Show(int side) const;
    bool DisplayFullMode() const { return !env.visual || env.visual->DisplayFullMode != 0; }
    bool HandleNewLine() const { return !env.visual || env.visual->HandleNewLine != 0; }
    bool AdjustView() const { return env.visual && env.visual->AdjustView != 0; }
    bool AutoScroll() const { return !env.visual || env.visual->AutoScroll != 0; }
    uint32_t ViewMode() const { return env.visual ? env.visual->ViewMode : VisualSettings::kViewNormal; }
};

}  // namespace velmark
