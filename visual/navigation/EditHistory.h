#pragma once
// The undo and redo steps of the element operations (Replace Element, Synchronize Elements,
// Insert Element). A step keeps copies of the changed subtree as it was before and after, in a
// document of its own per pane (the stash), and the element's place by child positions, which
// stay true as steps are undone and redone in order. Undoing puts a copy of the "before" subtree
// in place of the element found there (or, for Insert, takes the inserted element out); redoing
// puts the "after" copy back. Loading a document ends every step.
#include "engine/Side.h"
#include "engine/model/XMLTree.h"
#include "visual/navigation/ElementOperations.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace velmark {

// An element's place in its document: the child position at each level below the root (empty:
// the root itself).
using ElementPlace = std::vector<uint32_t>;
ElementPlace PlaceOf(const XMLNode& node);
// The element at `place`, null when the document has none there.
XMLNode* NodeAt(const XMLTree& document, const ElementPlace& place);

// A copy of `top`'s subtree in `into` with the same names, texts, marks and path hashes; no copy
// is partnered and `top`'s subtree keeps its partners.
XMLNode* CopySubtree(XMLTree& into, XMLNode& top);

class EditHistory {
public:
    static constexpr size_t kMaxSteps = 100;

    struct Step {
        Side side = Side::First;
        ElementOperation operation = ElementOperation::Replace;
        ElementPlace place;        // the changed element, or the inserted one
        XMLNode* before = nullptr; // in the stash; null for Insert
        XMLNode* after = nullptr;  // in the stash
    };

    EditHistory();

    // A copy of `node`'s subtree of pane `side`, kept for a step.
    XMLNode* Keep(Side side, XMLNode& node);
    // A new step; the steps that could be redone go.
    void Push(Step step);
    bool CanUndo() const { return m_applied > 0; }
    bool CanRedo() const { return m_applied < m_steps.size(); }
    const Step& NextUndo() const { return m_steps[m_applied - 1]; }
    const Step& NextRedo() const { return m_steps[m_applied]; }
    void Undone() { --m_applied; }
    void Redone() { ++m_applied; }
    // Pane `side`'s document differs from its file: a step of that side is applied, or one was
    // dropped to keep the list short.
    bool Modified(Side side) const;
    // Forgets every step and the copies.
    void Clear();

private:
    std::vector<Step> m_steps;
    size_t m_applied = 0;  // steps done; those after can be redone
    std::array<bool, 2> m_dropped{};  // a step of that side fell off the front of the list
    std::array<std::unique_ptr<XMLTree>, 2> m_stash;
};

}  // namespace velmark
