#pragma once
// Where the difference navigation of one pane can go from the selected element: the next and
// previous changed and unmatched elements in document order (an element before its children),
// the same on the element's own level (its later or earlier siblings, then those of its parent,
// and so on, never inside a subtree), and where the last walks stopped.
//
//   Navigator nav;                      // one per pane
//   nav.ComputeTargets(node, settings); // after a comparison, on every selection
//   nav.Targets().nextChanged           // F10; null: nothing to go to
//   nav.Reset();                        // a load starts, the panes are reset, elements changed
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"
#include "visual/navigation/SiblingIndex.h"

namespace velmark {

struct NavigationTargets {
    XMLNode* current = nullptr;  // the element the targets were computed for
    XMLNode* nextChanged = nullptr;
    XMLNode* nextUnmatched = nullptr;
    XMLNode* prevChanged = nullptr;
    XMLNode* prevUnmatched = nullptr;
    XMLNode* nextStop = nullptr;  // first element the forward search stopped at
    XMLNode* prevStop = nullptr;  // first element the backward search stopped at
    XMLNode* nextChangedSameLevel = nullptr;
    XMLNode* nextUnmatchedSameLevel = nullptr;
    XMLNode* prevChangedSameLevel = nullptr;
    XMLNode* prevUnmatchedSameLevel = nullptr;
};

// The four navigation commands, each also on the same level.
enum class NavigationMove { NextChanged, PrevChanged, NextUnmatched, PrevUnmatched };
// Where a move may go: to any element in document order, or only to one on the same level.
enum class NavigationLevel { Any, Same };
XMLNode* TargetOf(const NavigationTargets& targets, NavigationMove move, NavigationLevel level);

class Navigator {
public:
    const NavigationTargets& Targets() const { return m_targets; }

    // Computes the targets for `node` (false, changing nothing, when it is null or the element
    // they were computed for). Stepping to the target where the last forward or backward search
    // stopped keeps the target found beyond it.
    bool ComputeTargets(XMLNode* node, XMLNode* root, const EngineSettings& settings);

    // Empties the targets and drops the sibling links (the next computation builds them anew).
    void Reset();

private:
    void ForwardWalk(XMLNode* from, bool seekChanged, bool seekUnmatched);
    void BackwardWalk(XMLNode* from, bool seekChanged, bool seekUnmatched);

    NavigationTargets m_targets;
    SiblingIndex m_index;
    const EngineSettings* m_settings = nullptr;
};

}  // namespace velmark
