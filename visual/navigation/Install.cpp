/*
 * Wires the navigation feature into the main window and keeps its arrow commands in step with the
 * selection and the Ctrl key. The constructor binds each command id to a handler and subscribes to
 * the panes' selection and reset signals, the window's load and command-update signals, and key
 * events for the whole application. Selecting an element in a compared pane makes that pane's
 * Navigator current and computes its targets. ApplyArrowEnabling then enables the four arrow
 * actions from those targets, and Move selects the chosen target in the same pane. ContextMenuAt
 * decides whether a right click lands on the current item's painted text.
 */
#include "visual/shell/Features.h"

#include "visual/navigation/Navigation.h"
#include "visual/navigation/NavigationIcons.h"
#include "visual/panes/TreePanes.h"
#include "visual/panes/XMLItemDelegate.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace velmark {

namespace {

// The arrows: each move's command, its command on the same level, and the pictures of the arrow
// as it goes anywhere and while Ctrl holds it to the same level.
struct MoveCommand {
    int command;
    int sameLevelCommand;
    NavigationMove move;
    int image;
    int sameLevelImage;
};
// Each row ties one move to its ordinary and same-level command; the image numbers go to
// NavigationImage, which maps 2..5 and 11..14 to toolbar pictures.
constexpr MoveCommand kMoveCommands[] = {
    {cmd::kNextDifference, cmd::kNextDifferenceSameLevel, NavigationMove::NextChanged, 2, 11},
    {cmd::kPrevDifference, cmd::kPrevDifferenceSameLevel, NavigationMove::PrevChanged, 3, 12},
    {cmd::kNextUnmatched, cmd::kNextUnmatchedSameLevel, NavigationMove::NextUnmatched, 4, 13},
    {cmd::kPrevUnmatched, cmd::kPrevUnmatchedSameLevel, NavigationMove::PrevUnmatched, 5, 14},
};

}  // namespace

// The feature is created with the window as its QObject parent, so the window's destruction
// deletes it.
void InstallNavigation(MainWindow& window) { new NavigationFeature(window); }

NavigationFeature::NavigationFeature(MainWindow& window) : QObject(&window), m_window(window)
{
    using namespace cmd;
    setObjectName(QStringLiteral("navigation"));
    for (const MoveCommand& c : kMoveCommands) {
        const NavigationMove move = c.move;
        // ArrowLevel is read when the command fires, so the plain arrow follows the Ctrl state at
        // that moment.
        window.OnCommand(c.command, [this, move] { Move(move, ArrowLevel()); });
        // The same-level command always moves on the same level, whatever the Ctrl state.
        window.OnCommand(c.sameLevelCommand, [this, move] { Move(move, NavigationLevel::Same); });
    }
    window.OnCommand(kFind, [this] { OpenFind(); });
    window.OnCommand(kReplaceElement, [this] { RunElementOperation(ElementOperation::Replace); });
    window.OnCommand(kSynchronizeElements, [this] { RunElementOperation(ElementOperation::Synchronize); });
    window.OnCommand(kInsertElement, [this] { RunElementOperation(ElementOperation::Insert); });
    window.OnCommand(kUndo, [this] { UndoCommand(UndoWay::Undo); });
    window.OnCommand(kRedo, [this] { UndoCommand(UndoWay::Redo); });
    // One handler per save command; the captured id tells SaveCommand which result to write.
    for (int id : {kSaveElement, kSaveDifferences, kMergeFiles, kSaveCommon, kSaveChanged, kSaveDeleted,
                   kSaveDeletedAndChanged, kSaveReport})
        window.OnCommand(id, [this, id] { SaveCommand(id); });
    window.OnCommand(kEntireElement, [this] { ToggleEntireElement(); });
    window.OnCommand(kSaveEntireElement, [this] { SaveList(kSaveEntireElement); });
    window.OnCommand(kLoadEntireElement, [this] { LoadList(kLoadEntireElement); });
    window.OnCommand(kSaveKeyElements, [this] { SaveList(kSaveKeyElements); });
    window.OnCommand(kLoadKeyElements, [this] { LoadList(kLoadKeyElements); });

    TreePanes& panes = window.Panes();
    connect(&panes, &TreePanes::nodeSelected, this,
            [this](XMLTreeView* pane, XMLNode* node, XMLTreeView*) { OnNodeSelected(pane, node); });
    connect(&panes, &TreePanes::navigationReset, this, [this] {
        ResetTargets();
        ApplyArrowEnabling();
    });
    connect(&window, &MainWindow::loadStarting, this, [this] {
        // Clearing m_current makes ApplyArrowEnabling and Move treat both panes as having no
        // targets until a new selection.
        ResetTargets();
        m_current = nullptr;
        // A document read again from its file: the steps of the old records end.
        m_history.Clear();
        UpdateUndo();
    });
    connect(&window, &MainWindow::commandsUpdated, this, [this] {
        // Targets exist only for a comparison shown; while a job runs the records may change.
        if (!m_window.Panes().Compared() || m_window.Busy())
            ResetTargets();
        ApplyArrowEnabling();
        UpdateUndo();
    });
    // The menu shows what Ctrl+Z would do where the focus is.
    if (QAction* undo = window.Action(kUndo)) {
        // The Undo action may sit in several menus; each one refreshes the Undo and Redo texts
        // just before it opens.
        for (QObject* owner : undo->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(owner))
                connect(menu, &QMenu::aboutToShow, this, &NavigationFeature::UpdateUndo);
        }
    }
    // Focus decides whether Undo acts on the element window's text or on the element operations,
    // so its texts are refreshed on every focus change.
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateUndo(); });
    // Installed on the application, so a Ctrl press reaches the filter whichever widget has the
    // focus.
    qApp->installEventFilter(this);
    ApplyArrowEnabling();
}

NavigationFeature::~NavigationFeature()
{
    // At shutdown the application object may already be gone.
    if (qApp)
        qApp->removeEventFilter(this);
}

void NavigationFeature::OnNodeSelected(XMLTreeView* pane, XMLNode* node)
{
    if (!pane || !node)
        return;
    TreePanes& panes = m_window.Panes();
    // Without a comparison the selection is ignored and m_current keeps its earlier value.
    if (!panes.Compared())
        return;
    // Side() indexes the two navigators, so it must be 0 or 1.
    Navigator& nav = m_navigators[pane->Side()];
    m_current = &nav;
    // ComputeTargets changes nothing when the node is the one its targets were computed for.
    nav.ComputeTargets(node, pane->Document().root, m_window.Session().comparison.Settings());
    ApplyArrowEnabling();
}

void NavigationFeature::ResetTargets()
{
    for (Navigator& nav : m_navigators)
        nav.Reset();
}

void NavigationFeature::SetCtrlNavigation(bool on)
{
    // Skipping an unchanged state avoids resetting every action on repeated key events.
    if (m_ctrl == on)
        return;
    m_ctrl = on;
    ApplyArrowEnabling();
}

void NavigationFeature::ApplyArrowEnabling()
{
    const bool idle = !m_window.Busy();
    for (const MoveCommand& c : kMoveCommands) {
        QAction* action = m_window.Action(c.command);
        if (!action)
            continue;
        // Example: with Ctrl held the level is Same, so the next-difference arrow is enabled only
        // when nextChangedSameLevel is set and no job runs.
        const bool on = idle && m_current && TargetOf(m_current->Targets(), c.move, ArrowLevel());
        action->setEnabled(on);
        // m_imagesShown starts at -1, so the first call always sets the icons; later calls replace
        // them only when the Ctrl state flips.
        if (m_imagesShown != int(m_ctrl))
            action->setIcon(NavigationImage(m_ctrl ? c.sameLevelImage : c.image));
    }
    m_imagesShown = int(m_ctrl);
}

void NavigationFeature::Move(NavigationMove move, NavigationLevel level)
{
    if (!m_current || m_window.Busy())
        return;
    XMLNode* target = TargetOf(m_current->Targets(), move, level);
    if (!target)
        return;
    // The side is found from which navigator m_current points at.
    const int side = m_current == &m_navigators[0] ? 0 : 1;
    m_window.Panes().Pane(side).SelectElement(target);
}

bool NavigationFeature::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl held alone switches the arrows to the same level; any other key, or letting go,
    // switches them back.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control) {
            // A held Ctrl repeats key presses; the repeats leave the state alone.
            if (!key->isAutoRepeat())
                SetCtrlNavigation(true);
        } else {
            SetCtrlNavigation(false);
        }
    } else if (event->type() == QEvent::KeyRelease) {
        SetCtrlNavigation(false);
    }
    // The filter only observes; every event still goes on to its target.
    return QObject::eventFilter(watched, event);
}

bool NavigationFeature::ContextMenuAt(XMLTreeView& pane, const QPoint& pos, bool open)
{
    TreePanes& panes = m_window.Panes();
    XMLNode* node = panes.CurrentNode();
    // Only a click in the pane that holds the current element can open the menu.
    if (!node || panes.CurrentPane() != &pane)
        return false;
    const QModelIndex index = pane.IndexOf(node);
    QRect rect = pane.visualRect(index);
    if (!rect.isValid())
        return false;
    // The item's text: its name, attributes and text as painted after the image.
    QString shown = QString::fromStdU16String(std::u16string(node->NameForm()));
    if (node->attrTextLength)
        shown += QLatin1Char(' ') + QString::fromStdU16String(std::u16string(node->AttrText()));
    if (node->textLength)
        shown += QLatin1Char(' ') + QString::fromStdU16String(std::u16string(node->Text()));
    // Example: item rect 400 wide, indent 20, text 120 wide gives 148, so a click further right,
    // on blank space, misses.
    const int width = XMLItemDelegate::kTextIndent + pane.fontMetrics().horizontalAdvance(shown) + 8;
    rect.setWidth(std::min(rect.width(), width));
    if (!rect.contains(pos))
        return false;
    // With open false the call is only a hit test.
    if (!open)
        return true;
    QMenu* menu = m_window.ContextMenu();
    for (QAction* item : menu->actions()) {
        // Menu items carry their command id in data(); only the save-element item is renamed.
        if (item->data().toInt() == cmd::kSaveElement)
            item->setText(node->parent ? QStringLiteral("Save XML Element") : QStringLiteral("Save XML File"));
    }
    menu->popup(pane.viewport()->mapToGlobal(pos));
    return true;
}

}  // namespace velmark
