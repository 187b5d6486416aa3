#include "visual/navigation/Navigation.h"

#include "engine/model/TreeWalk.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <unordered_set>

namespace velmark {

namespace {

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
    const QModelIndex index = pane.IndexOf(&node);
    if (!index.isValid() || index.row() == 0 || !node.parent)
        return nullptr;
    return XMLTreeModel::NodeOf(index.sibling(index.row() - 1, 0));
}

}  // namespace

void NavigationFeature::RunElementOperation(ElementOperation operation)
{
    TreePanes& panes = m_window.Panes();
    ShellSession& session = m_window.Session();
    XMLNode* target = panes.CurrentNode();
    XMLTreeView* targetPane = panes.CurrentPane();
    if (!target || !targetPane || m_window.Busy())
        return;
    XMLTreeView& sourcePane = panes.Other(*targetPane);
    XMLNode* source = sourcePane.SelectedNode();
    if (!source || source->IsDocumentItem()) {
        ShowBox(session, u"Please select two elements on both panels!", u"Error", MessageIcon::Stop);
        return;
    }
    XMLTree& document = targetPane->Document();
    const EngineSettings& settings = session.comparison.Settings();

    EditHistory::Step step;
    step.side = targetPane->Side();
    step.operation = operation;
    if (operation == ElementOperation::Synchronize) {
        m_window.Flow().HoldView();
        step.place = PlaceOf(*target);
        step.before = m_history.Keep(step.side, *target);
        if (target->Partner() != source)
            session.comparison.CompareElements(*target, *source);
        CopyContentDown(document, *target, settings);
        step.after = m_history.Keep(step.side, *target);
        m_history.Push(std::move(step));
        UpdateUndo();
        ForEachPreOrder(target, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
        targetPane->Model().NotifyLayoutChanged();
        ResetTargets();
        AfterElementsChanged(*targetPane, target);
        return;
    }

    if (operation == ElementOperation::Insert) {
        if (!target->parent) {
            AfterElementsChanged(*targetPane, target);
            return;
        }
        m_window.Flow().HoldView();
        panes.ForgetSelectionIn(*targetPane);
        ResetTargets();
        XMLNode* copy = nullptr;
        uint32_t copied = 0;
        targetPane->Model().Rebuild([&] {
            copy = CloneElement(document, *source);
            document.InsertAfter(*target, *copy);
            copy->RecomputePathHash();
            document.AddChildGroup(*target->parent, copy->NameId());
            copied = 1 + CopyChildren(document, *source, *copy);
        });
        ForEachPreOrder(copy, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
        targetPane->SetDisplayCount(targetPane->DisplayCount() + copied);
        step.place = PlaceOf(*copy);
        step.after = m_history.Keep(step.side, *copy);
        m_history.Push(std::move(step));
        UpdateUndo();
        AfterElementsChanged(*targetPane, target);
        return;
    }

    // Replace.
    if (target->pathHash != source->pathHash) {
        if (ShowBox(session, u"The names of elements are not equal\nReplace anywhere?!", u"Warning!",
                    MessageIcon::Warning, MessageButtons::YesNo)
            != MessageAnswer::Ok)
            return;
        if (target->parent) {
            if (!HasGroup(*target->parent, target->NameId())) {
                ShowBox(session, u"The replacement is not allowed", u"Resriction", MessageIcon::Stop);
                return;
            }
            document.RenameInGroups(*target->parent, target->NameId(), source->NameId());
        }
    }
    m_window.Flow().HoldView();
    step.place = PlaceOf(*target);
    step.before = m_history.Keep(step.side, *target);
    // Nothing may keep pointing into the released records: the selection, the targets, and
    // partners in the other document that did not point back.
    panes.ForgetSelectionIn(*targetPane);
    ResetTargets();
    std::unordered_set<const XMLNode*> released;
    uint32_t removed = 0;
    ForEachPreOrder(target, [&](XMLNode& n) {
        released.insert(&n);
        ++removed;
    });
    XMLNode* previous = PreviousSibling(*targetPane, *target);
    XMLNode* copy = nullptr;
    uint32_t copied = 0;
    targetPane->Model().Rebuild([&] {
        copy = CloneElement(document, *source);
        document.ReplaceSubtree(*target, *copy, previous);
        copy->RecomputePathHash();
        copied = 1 + CopyChildren(document, *source, *copy);
    });
    ForEachPreOrder(sourcePane.Document().root, [&](XMLNode& n) {
        if (n.partner && !n.partnerIsShadow && released.count(n.partner))
            n.partner = nullptr;
    });
    ForEachPreOrder(copy, [targetPane](XMLNode& n) { targetPane->SetRowCounts(n); });
    const uint32_t count = targetPane->DisplayCount();
    targetPane->SetDisplayCount(count - std::min(count, removed) + copied);
    step.after = m_history.Keep(step.side, *copy);
    m_history.Push(std::move(step));
    UpdateUndo();
    AfterElementsChanged(*targetPane, copy);
}

void NavigationFeature::AfterElementsChanged(XMLTreeView& target, XMLNode* select)
{
    TreePanes& panes = m_window.Panes();
    if (select && select != panes.CurrentNode())
        target.SelectElement(select);
    panes.Other(target).viewport()->update();
    // The records changed: the targets of the current element are found again.
    ResetTargets();
    if (panes.CurrentNode())
        OnNodeSelected(panes.CurrentPane(), panes.CurrentNode());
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
