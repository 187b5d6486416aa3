/*
 * Undo and Redo of element operations in the two panes. UndoCommand first defers to a focused
 * source editor. Otherwise it takes the history's next step, finds the live element at the step's
 * recorded place, and then does one of three things: inserts a copy, releases an inserted element,
 * or swaps the subtree for a copy of the step's before or after state. Each tree change runs
 * inside the pane model's Rebuild and is followed by row counts and a display-count adjustment.
 * UpdateUndo keeps the actions' enabled state, their text and the documents' modified flags in
 * step with whichever of the two is in charge.
 */
#include "visual/navigation/Navigation.h"

#include "engine/model/TreeWalk.h"
#include "visual/editor/SourceView.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"

#include <QAction>
#include <QApplication>

#include <unordered_set>

namespace velmark {

namespace {

// Gives the menu wording, as in "&Undo Replace Element".
const char* OperationName(ElementOperation operation)
{
    switch (operation) {
    case ElementOperation::Replace:
        return "Replace Element";
    case ElementOperation::Synchronize:
        return "Synchronize Elements";
    case ElementOperation::Insert:
        return "Insert Element";
    }
    return "";
}

// Found by walking the parent's children from the first. Null when the node is the first child or
// has no parent.
XMLNode* PreviousOf(XMLNode& node)
{
    if (!node.parent)
        return nullptr;
    XMLNode* previous = nullptr;
    for (XMLNode* c = node.parent->firstChild; c && c != &node; c = c->nextSibling)
        previous = c;
    return previous;
}

// Counts the element and all its descendants. This is the amount the pane's display count changes
// by when the subtree comes or goes.
uint32_t CountOf(XMLNode& top)
{
    uint32_t count = 0;
    ForEachPreOrder(&top, [&count](XMLNode&) { ++count; });
    return count;
}

// The element window's editor with the focus: Undo and Redo are its own there.
SourceView* FocusedEditor() { return qobject_cast<SourceView*>(QApplication::focusWidget()); }

}  // namespace

void NavigationFeature::ForgetReleased(XMLTreeView& pane, XMLNode& top)
{
    // Partners in the other document that did not point back would keep a released record.
    std::unordered_set<const XMLNode*> released;
    ForEachPreOrder(&top, [&released](XMLNode& n) { released.insert(&n); });
    XMLTreeView& other = m_window.Panes().Other(pane);
    if (!other.IsLoaded() || !other.Document().root)
        return;
    // Only non-shadow partners are cleared. Nothing is done when the other pane holds no document.
    ForEachPreOrder(other.Document().root, [&released](XMLNode& n) {
        if (n.partner && !n.partnerIsShadow && released.count(n.partner))
            n.partner = nullptr;
    });
}

XMLNode* NavigationFeature::SwapSubtree(XMLTreeView& pane, XMLNode& live, XMLNode& from)
{
    XMLTree& document = pane.Document();
    // Parent, previous sibling, name and size are read before the replacement, while `live` is
    // still in place.
    XMLNode* parent = live.parent;
    XMLNode* previous = PreviousOf(live);
    const int32_t oldName = live.NameId();
    const uint32_t removed = CountOf(live);
    ForgetReleased(pane, live);
    XMLNode* copy = nullptr;
    pane.Model().Rebuild([&] {
        copy = CopySubtree(document, from);
        document.ReplaceSubtree(live, *copy, previous);
        // Child groups are renamed only when the replacement has another name and the element has
        // a parent.
        if (parent && oldName != copy->NameId())
            document.RenameInGroups(*parent, oldName, copy->NameId());
    });
    ForEachPreOrder(copy, [&pane](XMLNode& n) { pane.SetRowCounts(n); });
    const uint32_t count = pane.DisplayCount();
    // The removed count is clamped to the current count so the subtraction cannot wrap. For
    // example, a count of 10 with 4 removed and a copy of 6 gives 12.
    pane.SetDisplayCount(count - std::min(count, removed) + CountOf(*copy));
    return copy;
}

void NavigationFeature::UndoCommand(UndoWay way)
{
    const bool redo = way == UndoWay::Redo;
    // An editor with the focus takes Undo/Redo for itself, and the element history is left alone.
    if (SourceView* editor = FocusedEditor()) {
        redo ? editor->Redo() : editor->Undo();
        return;
    }
    if (m_window.Busy() || !(redo ? m_history.CanRedo() : m_history.CanUndo()))
        return;
    const EditHistory::Step step = redo ? m_history.NextRedo() : m_history.NextUndo();
    TreePanes& panes = m_window.Panes();
    XMLTreeView& pane = panes.Pane(SideIndex(step.side));
    XMLTree& document = pane.Document();
    const bool adding = step.operation == ElementOperation::Insert && redo;
    ElementPlace place = step.place;
    if (adding && !place.empty())
        --place.back();  // the element the copy goes after (an inserted element is never first)
    // An index of 0, decremented, becomes UINT32_MAX for an unsigned place and is rejected here.
    // For example, a redo of an insert at {0,2,3} looks up {0,2,2}.
    const bool placeFits = !adding || (!place.empty() && place.back() != UINT32_MAX);
    XMLNode* live = pane.IsLoaded() && placeFits ? NodeAt(document, place) : nullptr;
    // An insert also needs `live` to have a parent, since the copy becomes its next sibling.
    if (!live || (adding && !live->parent)) {
        // The document is no longer the one the steps were made on.
        m_history.Clear();
        UpdateUndo();
        return;
    }
    // The view is held and the selection and targets are cleared before the tree changes.
    // AfterElementsChanged then selects `select` at the end.
    m_window.Flow().HoldView();
    panes.ForgetSelectionIn(pane);
    ResetTargets();
    XMLNode* select = nullptr;
    if (adding) {
        XMLNode* copy = nullptr;
        pane.Model().Rebuild([&] {
            // The copy is made from the step's after state, placed after `live`, and its name is
            // added to the parent's child groups.
            copy = CopySubtree(document, *step.after);
            document.InsertAfter(*live, *copy);
            document.AddChildGroup(*live->parent, copy->NameId());
        });
        ForEachPreOrder(copy, [&pane](XMLNode& n) { pane.SetRowCounts(n); });
        pane.SetDisplayCount(pane.DisplayCount() + CountOf(*copy));
        select = copy;
    } else if (step.operation == ElementOperation::Insert) {
        XMLNode* parent = live->parent;
        XMLNode* previous = PreviousOf(*live);
        const uint32_t removed = CountOf(*live);
        ForgetReleased(pane, *live);
        pane.Model().Rebuild([&] {
            document.ReleaseSubtree(live, previous);
            document.BuildChildGroups(*parent);
        });
        const uint32_t count = pane.DisplayCount();
        pane.SetDisplayCount(count - std::min(count, removed));
        select = previous ? previous : parent;
    } else {
        // Replace and Synchronize restore the after state on redo and the before state on undo.
        select = SwapSubtree(pane, *live, redo ? *step.after : *step.before);
    }
    // The history moves only after a change was made. The failure path above clears it instead.
    redo ? m_history.Redone() : m_history.Undone();
    UpdateUndo();
    AfterElementsChanged(pane, select);
}

void NavigationFeature::UpdateUndo()
{
    QAction* undo = m_window.Action(cmd::kUndo);
    QAction* redo = m_window.Action(cmd::kRedo);
    // Without both actions there is nothing to update, including the modified flags.
    if (!undo || !redo)
        return;
    if (SourceView* editor = FocusedEditor()) {
        // A read-only editor disables both actions, whatever its own undo state.
        undo->setEnabled(!editor->ReadOnly() && editor->CanUndo());
        redo->setEnabled(!editor->ReadOnly() && editor->CanRedo());
        undo->setText(QStringLiteral("&Undo Typing"));
        redo->setText(QStringLiteral("&Redo Typing"));
    } else {
        // While the window is busy, element undo stays disabled even when the history has steps.
        const bool idle = !m_window.Busy();
        undo->setEnabled(idle && m_history.CanUndo());
        redo->setEnabled(idle && m_history.CanRedo());
        undo->setText(m_history.CanUndo()
                          ? QStringLiteral("&Undo %1").arg(QLatin1String(OperationName(m_history.NextUndo().operation)))
                          : QStringLiteral("&Undo"));
        redo->setText(m_history.CanRedo()
                          ? QStringLiteral("&Redo %1").arg(QLatin1String(OperationName(m_history.NextRedo().operation)))
                          : QStringLiteral("&Redo"));
    }
    // Each side's modified flag is taken from the history, so undoing back to the saved state
    // clears it.
    for (Side side : kSides)
        m_window.SetDocumentModified(SideIndex(side), m_history.Modified(side));
}

}  // namespace velmark
