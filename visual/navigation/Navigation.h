#pragma once
// Chief header of the window's navigation feature: walking from difference to difference
// (563-566, the same level with Ctrl or 572-575), Find (567), the element operations
// (1581-1583), saving the selected element or a result document (568, 980-986), the entire
// element and key element commands (987-989, 1083, 1084), and the pane context menu.
//
//   InstallNavigation(window);                          // once, from the window
//   auto* nav = window.findChild<NavigationFeature*>(); // tests and other features
#include "visual/navigation/EditHistory.h"
#include "visual/navigation/ElementOperations.h"
#include "visual/navigation/FindText.h"
#include "visual/navigation/NavigationTargets.h"
#include "visual/navigation/SaveSelection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QDialog;

namespace velmark {

class FindDialog;
class MainWindow;
class XMLTreeView;

class NavigationFeature : public QObject {
    Q_OBJECT

public:
    explicit NavigationFeature(MainWindow& window);
    ~NavigationFeature() override;

    MainWindow& Window() { return m_window; }
    Navigator& Pane(int side) { return m_navigators[side]; }
    bool CtrlNavigation() const { return m_ctrl; }
    // A change re-applies the enabling of the arrows with their images.
    void SetCtrlNavigation(bool on);

    // Selects the target of a navigation command in the current pane (nothing without one).
    void Move(NavigationMove move, NavigationLevel level);
    // The level of the arrows: the same level while Ctrl is held.
    NavigationLevel ArrowLevel() const { return m_ctrl ? NavigationLevel::Same : NavigationLevel::Any; }
    // The arrows are enabled exactly when the current record holds their target.
    void ApplyArrowEnabling();
    // Empties both records (a load starts, the panes are reset, elements were replaced).
    void ResetTargets();

    // Find: opens the dialog, or brings the open one forward.
    void OpenFind();
    FindDialog* Find() const { return m_find; }
    // One find-next: from the current element, down or up; false when nothing was found (the
    // "not found" box was shown) or the search was cancelled.
    bool FindNext(const QString& text, bool down, bool matchCase);

    // The element operations: the target is the current element, the source the other pane's
    // selected element.
    void RunElementOperation(ElementOperation operation);
    // Undo and Redo (Ctrl+Z, Ctrl+Y): the element window's text while it has the focus, else the
    // last element operation, whose document then carries the modified mark as it should.
    enum class UndoWay { Undo, Redo };
    void UndoCommand(UndoWay way);
    EditHistory& History() { return m_history; }
    // The enabling and texts of Undo and Redo, and the modified marks of both documents.
    void UpdateUndo();

    // 568, 980-986. The file name comes from the Save dialog, or a temporary name with
    // OpenAfterSave; tests set `askSaveFile` and `openWith`.
    void SaveCommand(int command);
    std::function<QString()> askSaveFile;
    std::function<bool(const QString& program, const QString& file)> openWith;
    // The settings and list file dialogs; tests set them.
    std::function<QString(const QString& title)> askListFile;
    std::function<QString(const QString& title)> askListFileToSave;

    // Whether a right click at `pos` (in `pane`'s viewport) opens the context menu: it lies on
    // the text of the current element's item. The menu shows 568 as "Save XML File" for the root.
    bool ContextMenuAt(XMLTreeView& pane, const QPoint& pos, bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The element operations: the target selected in the current pane, the source in the other.
    struct ElementPair {
        XMLTreeView& targetPane;
        XMLNode& target;
        XMLTreeView& sourcePane;
        XMLNode& source;
    };
    void SynchronizeElement(const ElementPair& pair, EditHistory::Step step);
    void InsertElement(const ElementPair& pair, EditHistory::Step step);
    bool ReplaceAllowed(const ElementPair& pair);
    void ReplaceElement(const ElementPair& pair, EditHistory::Step step);
    void OnNodeSelected(XMLTreeView* pane, XMLNode* node);
    void AfterElementsChanged(XMLTreeView& target, XMLNode* select);
    // Puts the copy `from` (in the stash) in place of `live`; returns the new element.
    XMLNode* SwapSubtree(XMLTreeView& pane, XMLNode& live, XMLNode& from);
    void ForgetReleased(XMLTreeView& pane, XMLNode& top);
    void AutoCompareStep();
    void ToggleEntireElement();
    void SaveList(int command);
    void LoadList(int command);
    QString AskList(const QString& title, bool save);

    MainWindow& m_window;
    std::array<Navigator, 2> m_navigators;
    Navigator* m_current = nullptr;
    bool m_ctrl = false;
    int m_imagesShown = -1;  // which images the arrows show: 0 normal, 1 same level
    EditHistory m_history;
    QPointer<FindDialog> m_find;
    QString m_findText;  // offered again when the dialog opens
    bool m_findMatchCase = false;
    bool m_findDown = true;
};

}  // namespace velmark
