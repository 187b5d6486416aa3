#pragma once
// The main window "Dorvane (64-bit)": the two folder fields, the filter, the options, the run
// and its result list, the totals, the view filter, the search, and the hand-over of a pair to
// the visual program. A run goes on the worker thread; the window never waits for it.

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Side.h"
#include "folders/scan/CommandLine.h"
#include "folders/scan/ComparisonWorker.h"
#include "folders/scan/PairComparer.h"
#include "folders/window/WindowStore.h"
#include "platform/MessageOutput.h"
#include "platform/Store.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeView;
class QUrl;

namespace velmark {

class FindDialog;
class FolderTreeModel;
class OptionsListener;
class QuarnelLink;
class RowModel;
class RunBridge;
class TotalsField;

// What the window asks of the user besides message boxes; tests answer instead of dialogs.
struct WindowDialogs {
    // A folder chosen with the desktop's folder dialog ("Select a folder"), starting at
    // `start`; empty when cancelled.
    std::function<QString(QWidget* owner, const QString& start)> chooseFolder;
    // A file chosen with the open-file dialog ("Load Options file"); empty when cancelled.
    std::function<QString(QWidget* owner, const QString& previous)> chooseOptionsFile;
    // "Do you want to compare files again?" (caption "Options were changed"); true for Yes.
    std::function<bool(QWidget* owner)> askCompareAgain;
    // The file to export the list to ("Export the list"): CSV for a name ending in ".csv",
    // JSON Lines otherwise; empty when cancelled.
    std::function<QString(QWidget* owner)> chooseExportFile;
    // Opens a file or folder with the desktop's program for it.
    std::function<void(const QUrl& url)> openUrl;
};

struct WindowSetup {
    CommandLine commandLine;
    // The store the window reads and (outside test mode) writes; null: none.
    SettingsStore* store = nullptr;
    // Test mode: nothing is written to the store.
    bool testMode = false;
    // The boxes of the window and of its runs; null: real message boxes.
    MessageSink* boxes = nullptr;
    // Default: the desktop's dialogs.
    WindowDialogs dialogs;
    // Where the visual program listens and where this program listens for its notice; empty:
    // the user's runtime folder.
    QString quarnelSocket;
    QString ownSocket;
    // Where the visual program is looked for first; empty: the folder of this program.
    QString programFolder;
};

class FolderWindow : public QMainWindow {
    Q_OBJECT

public:
    // The width the window opens with; it may be made narrower (the controls wrap) down to
    // what its widest control needs.
    static constexpr int kMinimumWidth = 1024;

    FolderWindow(PairComparer& comparer, WindowSetup setup, QWidget* parent = nullptr);
    ~FolderWindow() override;

    // Commands, as their buttons and keys give them.
    void Compare();          // 108, F5
    void OpenInQuarnel();    // 111, F8
    void OpenOptions();      // 112, F10
    void OpenFind();         // 113, Ctrl+F
    void ChooseFolder(Side which);  // 106 Ctrl+L, 107 Ctrl+R
    void LoadOptions();      // 117
    void ToggleView(RowCategory category);  // 257..272
    void OptionsChanged();   // the visual program's notice
    void Help();             // F1
    void Stop();             // Stop, Escape: the run ends with the rows so far
    void ShowTree(bool on);  // Tree: the folder view instead of the list
    // Exports every shown row (in the list's order) to `path`; a box tells what failed.
    bool ExportTo(const QString& path);
    void Export();           // Export...: asks for the file
    // The row under the cursor of the list or the tree; null for none or a folder of the tree.
    const ResultRow* CurrentRow() const;
    // The actions of the context menu of the current row, by their captions.
    QList<QAction*> RowActions();
    // SIGTERM or SIGINT: the run stops and the window ends as when it is closed (the store is
    // written).
    void EndOnSignal();

    bool Running() const { return m_running; }
    bool ResultsPresent() const { return m_resultsPresent; }
    RowModel& Rows() const { return *m_rows; }
    QTreeView& List() const { return *m_list; }
    FolderTreeModel& Tree() const { return *m_tree; }
    bool TreeShown() const { return m_treeShown; }
    FindDialog* Find() const { return m_find; }
    TotalsField& Status() const { return *m_status; }
    QuarnelLink& Quarnel() const { return *m_quarnel; }
    const WindowState& State() const { return m_state; }
    const std::optional<std::u16string>& OptionsFile() const { return m_optionsFile; }

signals:
    // A run ended and its totals are shown.
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildFields();
    void BuildViewBar();
    void BuildList();
    void SizeListColumns();
    void BuildLayout();
    void BuildStatusBar();
    void ConnectControls();
    void BuildShortcuts();
    void ApplyStoredState();
    void ApplyCommandLine();
    void SetControlsEnabled(bool enabled);
    void FillCombo(QComboBox& combo, RecentField field);
    void RowsArrived(std::vector<std::unique_ptr<ResultRow>> rows);
    void RunEnded(const FolderTotals& totals);
    void FindNext();
    void ForgetSearch();
    void AskCompareAgain();
    void SetOptionsFile(const std::u16string& path);
    void SaveState();
    void FilesCounted(std::int32_t files);
    void ShowProgress();
    void HeaderClicked(int column);
    void RebuildTree();
    void ShowRowMenu(const QPoint& position);
    void CopyPaths();
    void OpenPath(std::u16string_view path, bool folder);
    QWidget* BuildControlArea();

    PairComparer& m_comparer;
    WindowSetup m_setup;
    MessageRouter m_router;         // boxes on the window thread
    MessageRouter m_workerRouter;   // boxes of a run, posted by the bridge
    std::unique_ptr<MessageSink> m_ownBoxes;
    WindowState m_state;
    std::optional<std::u16string> m_optionsFile;
    std::u16string m_lastBrowsed;  // of either side
    bool m_running = false;
    FolderTotals m_progress;  // the files of the rows of the run so far
    bool m_resultsPresent = false;
    bool m_saved = false;
    bool m_asking = false;  // "Options were changed" is open

    QComboBox* m_first = nullptr;
    QComboBox* m_second = nullptr;
    QComboBox* m_filter = nullptr;
    QComboBox* m_exclude = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_treeButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QLabel* m_roots = nullptr;
    QPushButton* m_firstBrowse = nullptr;
    QPushButton* m_secondBrowse = nullptr;
    QPushButton* m_compare = nullptr;
    QPushButton* m_quarnelButton = nullptr;
    QPushButton* m_optionsButton = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_loadOptions = nullptr;
    QCheckBox* m_subDirs = nullptr;
    QCheckBox* m_useOptions = nullptr;
    QCheckBox* m_unc = nullptr;
    QLabel* m_filterLabel = nullptr;
    QLabel* m_viewLabel = nullptr;
    QToolBar* m_viewBar = nullptr;
    QWidget* m_controlRow = nullptr;
    QLabel* m_excludeLabel = nullptr;
    QTreeView* m_list = nullptr;
    FolderTreeModel* m_tree = nullptr;
    bool m_treeShown = false;
    bool m_widthsChanged = false;
    std::int32_t m_expected = -1;  // files the listing walk found; -1 before it ends
    std::int64_t m_runStartMs = 0;
    TotalsField* m_status = nullptr;
    RowModel* m_rows = nullptr;
    FindDialog* m_find = nullptr;
    RunBridge* m_bridge = nullptr;
    OptionsListener* m_listener = nullptr;
    std::unique_ptr<QuarnelLink> m_quarnel;
    std::vector<QAction*> m_runLockedActions;  // shortcuts that are off during a run
    CancelFlag m_cancel;
    std::unique_ptr<ComparisonWorker> m_worker;
};

}  // namespace velmark
