#pragma once
// The main window of the visual program: menu bar, the file tool bar with the two file combo
// boxes, the command tool bar with the AutoLoad, AutoCompare and AutoSelect boxes, the two tree
// panes with their splitter, the status bar (left position, message, view mode, right position),
// drops of files onto the panes, the local socket for other programs' requests, start-up
// (store values, window placement, the command line) and shut-down (recent lists, settings,
// window state, colours).
//
// Loading and comparing are DocumentFlow's; the panes are TreePanes'.
#include "visual/shell/ShellView.h"
#include "visual/shell/StartRequest.h"

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

namespace velmark {

class DocumentFlow;
class FileCombo;
class MessageSink;
class QtMessageSink;
class RemoteServer;
class StatusField;
class TreePanes;
struct XMLNode;
class XMLTreeView;
struct RemoteRequest;
struct ShellSession;

struct ShellSetup {
    MessageSink* boxes = nullptr;  // null: real message boxes
    std::string storeFolder;       // empty: the user's store folder
    QString socketPath;            // empty: REDAVAREZARADIRI in the user's runtime folder
    bool listen = true;            // open the socket for other programs
    // The Open dialog; null: the system's file dialog.
    std::function<QString(int side, const QString& folder)> askOpenFile;
};

class MainWindow : public QMainWindow, public ShellView {
    Q_OBJECT

public:
    explicit MainWindow(const ShellSetup& setup = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Shows the window where the stored rectangle says (or maximized, or at the default place).
    void ShowAtStart();
    // The start-up work after the window is up: the default ignore list when asked for, the
    // view mode, then the command line.
    void Start(const StartRequest& request);

    DocumentFlow& Flow() { return *m_flow; }
    TreePanes& Panes() { return *m_panes; }
    ShellSession& Session() { return *m_session; }
    RemoteServer* Server() { return m_server; }
    QAction* Action(int id) const;
    // Runs `run` when command `id` is chosen (menu, key, tool bar or context menu). The features
    // of the window (navigation, dialogs, element window, help) attach their commands this way.
    void OnCommand(int id, std::function<void()> run);
    // A submenu of the menu bar by its text (CommandTable.h), null when there is none.
    QMenu* Submenu(const QString& text) const;
    // The pane context menu, built once; it opens over the selected element's text.
    QMenu* ContextMenu() const { return m_contextMenu; }
    QToolBar* CommandBar() const { return m_commandBar; }
    bool Busy() const { return m_busy; }
    QString StatusText() const;
    QString PositionText(int side) const;
    QCheckBox* AutoLoadBox() const { return m_autoLoad; }
    QCheckBox* AutoCompareBox() const { return m_autoCompare; }
    QCheckBox* AutoSelectBox() const { return m_autoSelect; }

    // ShellView.
    void SetStatus(const QString& message) override;
    void ShowProgress(int percent) override;
    FileCombo& Combo(int side) override { return *m_combos[side]; }
    bool AutoLoadChecked() const override;
    bool AutoCompareChecked() const override;
    QString AskOpenFile(int side, const QString& folder) override;
    // Where a file dialog starts when no folder of its own is remembered: the folder of the
    // document of pane `side` (-1: the current pane), else of the other pane's; empty when
    // neither holds a local file.
    QString DocumentFolder(int side = -1) const;
    void LoadStarting() override;
    void UpdateCommands() override;
    void ShowComparedTitle() override;
    void SetBusy(bool busy) override;
    // The "*" after a document's name in the title: its elements were changed since it loaded.
    void SetDocumentModified(int side, bool modified);
    bool DocumentModified(int side) const { return m_modifiedMarks[side]; }

    // Opens the context menu at `globalPos` for the selected element `node`: "Save XML File" for
    // the root element, "Save XML Element" for any other.
    void OpenContextMenu(const XMLNode* node, const QPoint& globalPos);
    // The tool bars are fixed: no menu hides them.
    QMenu* createPopupMenu() override { return nullptr; }

signals:
    // A load starts: navigation targets and selection-dependent state are dropped.
    void loadStarting();
    // The enabling of the commands was applied again; features apply their own rules after it.
    void commandsUpdated();
    // The Options dialog is asked for from outside: the command line "OPTIONS_DIALOG" (after
    // start-up) or the folder program's request. The dialogs feature opens it.
    void optionsDialogRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildContextMenu();
    void BuildToolBars();
    void BuildStatusBar();
    void BuildPanes();
    QAction* AddAction(int id, const QString& text, const QKeySequence& key, std::function<void()> run);
    void ApplySplit();
    void SetViewMode(int id);
    void OnNodeSelected(XMLTreeView* pane, XMLNode* node);
    void OnRemoteRequest(const RemoteRequest& request);
    bool HandleDrop(int side, QEvent* event);
    void WriteOnExit();

    std::unique_ptr<QtMessageSink> m_qtBoxes;
    std::unique_ptr<ShellSession> m_session;
    std::unique_ptr<TreePanes> m_panes;
    std::unique_ptr<DocumentFlow> m_flow;
    std::function<QString(int, const QString&)> m_askOpenFile;
    QString m_fileFilter;
    std::map<int, QAction*> m_actions;
    std::map<QString, QMenu*> m_submenus;
    QMenu* m_contextMenu = nullptr;
    QToolBar* m_commandBar = nullptr;
    std::array<FileCombo*, 2> m_combos{};
    std::array<QWidget*, 2> m_viewports{};  // of the panes, where files are dropped
    QCheckBox* m_autoLoad = nullptr;
    QCheckBox* m_autoCompare = nullptr;
    QCheckBox* m_autoSelect = nullptr;
    QSplitter* m_splitter = nullptr;
    StatusField* m_status = nullptr;
    std::array<QLabel*, 2> m_positions{};
    QLabel* m_viewMode = nullptr;
    QAction* m_cancel = nullptr;
    RemoteServer* m_server = nullptr;
    std::array<bool, 2> m_modifiedMarks{};
    bool m_selectionEnabled = false;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_written = false;
};

}  // namespace velmark
