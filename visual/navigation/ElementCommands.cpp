/*
 * Carries out Replace, Synchronize and Insert for the navigation feature. `RunElementOperation`
 * takes the current element of the current pane as the target and the selection in the other pane
 * as the source, fills the common fields of a step and dispatches. Each operation holds the view,
 * keeps a "before" copy where there is one, edits the target document, and pushes the step with an
 * "after" copy. It then refreshes row and display counts. `AfterElementsChanged` finishes every
 * path: it reselects, finds the targets again, compares again or resets the panes, and gives the
 * view back.
 */
#include "visual/navigation/Navigation.h"

#include "engine/model/TreeWalk.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <unordered_set>

namespace velmark {

namespace {

// Fills a `Message` and returns the session's answer; a single Ok button unless told otherwise.
MessageAnswer ShowBox(ShellSession& session, std::u16string_view text, std::u16string_view caption, MessageIcon icon,
                      MessageButtons buttons = MessageButtons::Ok)
{
    Message box;
    box.text = text;
    box.caption = caption;
    box.icon = icon;
    box.buttons = buttons;
    return session.boxes.Show(box);
}

// A linear scan of the first `groupCount` entries of the parent's `groupNames`.
bool HasGroup(const XMLNode& parent, int32_t id)
{
    for (uint32_t i = 0; i < parent.groupCount; ++i) {
        if (parent.groupNames[i] == id)
            return true;
    }
    return false;
}

// The element before `node` among its siblings, from the pane's row tables.
XMLNode* PreviousSibling(XMLTreeView& pane, const XMLNode& node)
{
    // Uses the pane's model rows rather than node links. It gives null for the first row or for an
    // element without a parent.
    const QModelIndex index = pane.IndexOf(&node);
    if (!index.isValid() || index.row() == 0 || !node.parent)
        return nullptr;
    return XMLTreeModel::NodeOf(index.sibling(index.row() - 1, 0));
}

}  // namespace

void NavigationFeature::RunElementOperation(ElementOperation operation)
{
    TreePanes& panes = m_window.Panes();
    XMLNode* target = panes.CurrentNode();
    XMLTreeView* targetPane = panes.CurrentPane();
    // Does nothing, with no message, while the window is busy or no element is current.
    if (!target || !targetPane || m_window.Busy())
        return;
    XMLTreeView& sourcePane = panes.Other(*targetPane);
    XMLNode* source = sourcePane.SelectedNode();
    if (!source || source->IsDocumentItem()) {
        ShowBox(m_window.Session(), u"Please select two elements on both panels!", u"Error", MessageIcon::Stop);
        return;
    }
    const ElementPair pair{*targetPane, *target, sourcePane, *source};
    EditHistory::Step step;
    // The step belongs to the target's side, because only the target's document is edited.
    step.side = SideAt(targetPane->Side());
    step.operation = operation;
    switch (operation) {
    case ElementOperation::Synchronize:
        return SynchronizeElement(pair, std::move(step));
    case ElementOperation::Insert:
        return InsertElement(pair, std::move(step));
    case ElementOperation::Replace:
        // Replace runs only when `ReplaceAllowed` agrees; that call may already have asked the
        // user and renamed the parent's groups.
        if (ReplaceAllowed(pair))
            ReplaceElement(pair, std::move(step));
        return;
    }
}

void NavigationFeature::SynchronizeElement(const ElementPair& pair, EditHistory::Step step)
{
    ShellSession& session = m_window.Session();
    XMLTreeView* targetPane = &pair.targetPane;
    XMLNode* target = &pair.target;
    m_window.Flow().HoldView();
    step.place = PlaceOf(*target);
    // The "before" copy is taken ahead of any pairing or content change, so undo restores the
    // element exactly as it was.
    step.before = m_history.Keep(step.side, *target);
    // The target is paired with the chosen source first, so `CopyContentDown` follows partners
    // from this pairing and not from an earlier one.
    if (target->Partner() != &pair.source)
        session.comparison.CompareElements(*target, pair.source);
    CopyContentDown(targetPane->Document(), *target, session.comparison.Settings());
    step.after = m_history.Keep(step.side, *target);
    m_history.Push(std::move(step));
    UpdateUndo();
    // Content may have changed anywhere below the target, so the row counts of every element in
    // its subtree are set again.
    ForEachPreOrder(target, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
    targetPane->Model().NotifyLayoutChanged();
    ResetTargets();
    AfterElementsChanged(*targetPane, target);
}

void NavigationFeature::InsertElement(const ElementPair& pair, EditHistory::Step step)
{
    XMLTreeView* targetPane = &pair.targetPane;
    XMLNode* target = &pair.target;
    // The root has no siblings, so nothing is inserted and no step is pushed; only the usual
    // refresh runs.
    if (!target->parent) {
        AfterElementsChanged(*targetPane, target);
        return;
    }
    XMLTree& document = targetPane->Document();
    m_window.Flow().HoldView();
    m_window.Panes().ForgetSelectionIn(*targetPane);
    ResetTargets();
    XMLNode* copy = nullptr;
    uint32_t copied = 0;
    // The edit runs inside the model's rebuild. The path hash is recomputed only after insertion
    // because it comes from the new parent. `copied` counts the copy plus its descendants: a
    // source with two children gives 3.
    targetPane->Model().Rebuild([&] {
        copy = CloneElement(document, pair.source);
        document.InsertAfter(*target, *copy);
        copy->RecomputePathHash();
        document.AddChildGroup(*target->parent, copy->NameId());
        copied = 1 + CopyChildren(document, pair.source, *copy);
    });
    ForEachPreOrder(copy, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
    targetPane->SetDisplayCount(targetPane->DisplayCount() + copied);
    // The place is taken after insertion, so it names the copy itself. Undo takes the copy out and
    // needs no "before" copy.
    step.place = PlaceOf(*copy);
    step.after = m_history.Keep(step.side, *copy);
    m_history.Push(std::move(step));
    UpdateUndo();
    AfterElementsChanged(*targetPane, target);
}

// Elements of other names replace each other only when the user says so, and only where the
// target's parent keeps a group of the target's name (renamed to the source's).
bool NavigationFeature::ReplaceAllowed(const ElementPair& pair)
{
    // An equal path hash means the same name and path, so no question is asked.
    XMLNode& target = pair.target;
    XMLNode& source = pair.source;
    if (target.pathHash == source.pathHash)
        return true;
    ShellSession& session = m_window.Session();
    if (ShowBox(session, u"The names of elements are not equal\nReplace anywhere?!", u"Warning!",
                MessageIcon::Warning, MessageButtons::YesNo)
        != MessageAnswer::Ok)
        return false;
    // A root target has no parent whose groups could be checked or renamed.
    if (target.parent) {
        if (!HasGroup(*target.parent, target.NameId())) {
            ShowBox(session, u"The replacement is not allowed", u"Resriction", MessageIcon::Stop);
            return false;
        }
        pair.targetPane.Document().RenameInGroups(*target.parent, target.NameId(), source.NameId());
    }
    return true;
}

void NavigationFeature::ReplaceElement(const ElementPair& pair, EditHistory::Step step)
{
    XMLTreeView* targetPane = &pair.targetPane;
    XMLNode* target = &pair.target;
    XMLTree& document = targetPane->Document();
    m_window.Flow().HoldView();
    step.place = PlaceOf(*target);
    step.before = m_history.Keep(step.side, *target);
    // Nothing may keep pointing into the released records: the selection, the targets, and
    // partners in the other document that did not point back.
    m_window.Panes().ForgetSelectionIn(*targetPane);
    ResetTargets();
    // Every record of the target's subtree is about to be released. They are collected here to
    // clear dangling partners later, and counted to correct the display count.
    std::unordered_set<const XMLNode*> released;
    uint32_t removed = 0;
    ForEachPreOrder(target, [&](XMLNode& n) {
        released.insert(&n);
        ++removed;
    });
    // Taken before the rebuild, while the pane's rows still show the old subtree.
    XMLNode* previous = PreviousSibling(*targetPane, *target);
    XMLNode* copy = nullptr;
    uint32_t copied = 0;
    targetPane->Model().Rebuild([&] {
        copy = CloneElement(document, pair.source);
        document.ReplaceSubtree(*target, *copy, previous);
        copy->RecomputePathHash();
        copied = 1 + CopyChildren(document, pair.source, *copy);
    });
    // Shadow partners are left alone; every other partner that points into a released record is
    // cleared.
    ForEachPreOrder(pair.sourcePane.Document().root, [&](XMLNode& n) {
        if (n.partner && !n.partnerIsShadow && released.count(n.partner))
            n.partner = nullptr;
    });
    ForEachPreOrder(copy, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
    const uint32_t count = targetPane->DisplayCount();
    // The removed count is clamped so the count cannot go below zero. Example: count 50, removed
    // 4, copied 6 gives 52; count 3, removed 4, copied 6 gives 6.
    targetPane->SetDisplayCount(count - std::min(count, removed) + copied);
    step.after = m_history.Keep(step.side, *copy);
    m_history.Push(std::move(step));
    UpdateUndo();
    // The copy is selected because the old target's records are gone.
    AfterElementsChanged(*targetPane, copy);
}

void NavigationFeature::AfterElementsChanged(XMLTreeView& target, XMLNode* select)
{
    TreePanes& panes = m_window.Panes();
    // The element is selected again only when it is not already current, which avoids a second
    // selection pass.
    if (select && select != panes.CurrentNode())
        target.SelectElement(select);
    panes.Other(target).viewport()->update();
    // The records changed: the targets of the current element are found again.
    ResetTargets();
    if (panes.CurrentNode())
        OnNodeSelected(panes.CurrentPane(), panes.CurrentNode());
    // Compares the files again only when both are loaded, neither load failed and auto-compare is
    // checked. Otherwise the panes only reselect.
    AutoCompareStep();
    // Without a new comparison the panes show what they showed before, at once.
    m_window.Flow().GiveViewBack();
}

void NavigationFeature::AutoCompareStep()
{
    DocumentFlow& flow = m_window.Flow();
    if (flow.Loaded(0) && flow.Loaded(1) && !flow.LoadFailed() && m_window.AutoCompareChecked())
        flow.CompareFilesCommand();
    else
        m_window.Panes().ResetPanes(XMLTreeView::kReselectOnly);
}

}  // namespace velmark
