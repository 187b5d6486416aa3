#pragma once
// Loading files into the panes and comparing them: the file commands (Open, Reload, a combo box,
// a drop, the command line, another program's request), AutoLoad, the auto-compare step,
// Compare Files and Compare Elements with their summary.
//
// A command becomes a list of steps run in order; a load and Compare Files run on the loading
// thread (EngineWorker) and the next step waits for their report, so the window keeps painting
// and the progress bar moves. Commands that arrive meanwhile are appended and run afterwards.
// A pane being loaded shows nothing until its load succeeded, and while Compare Files runs
// neither pane shows elements; a stopped or failed load leaves its pane empty.
#include "engine/loader/Loader.h"
#include "output/result/Summary.h"
#include "visual/shell/ViewState.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <functional>
#include <memory>

namespace velmark {

class EngineWorker;
class ShellView;
class TreePanes;
struct XMLNode;
struct ShellSession;

class DocumentFlow : public QObject {
    Q_OBJECT

public:
    DocumentFlow(ShellSession& session, TreePanes& panes, ShellView& view, QObject* parent = nullptr);
    ~DocumentFlow() override;

    // Open 1st / 2nd XML File: the Open dialog, the load with AutoLoad, the auto-compare step.
    void OpenFile(int side);
    // Enter or a list choice in a file combo box: its text as by name (an empty text loads
    // nothing), AutoLoad allowed, then the auto-compare step.
    void LoadFromCombo(int side);
    // A file dropped onto a pane: as by name with AutoLoad allowed, then the auto-compare step.
    void LoadDropped(int side, const QString& path);
    // Reload files: every loaded pane again from its combo text, then the auto-compare step.
    void ReloadCommand();
    // Another program's pair: both as by name without AutoLoad, then the auto-compare step.
    void OpenPair(const QString& first, const QString& second);
    // The files of the command line; Compare Files follows at once when both panes hold a
    // document, whatever AutoCompare says.
    void StartWithFiles(const QString& left, const QString& right);
    // Compare Files (F5).
    void CompareFilesCommand();
    // Compare Elements (F6) on the selected elements of both panes; runs at once.
    bool CompareElementsCommand();

    // A pane's file was saved by the element window: that pane is loaded again from `name`,
    // then Compare Files runs. When it does not load, the combo box, the title and Reload name
    // `name` all the same (the element window keeps the text to be mended).
    void ReloadPaneAndCompare(int side, const QString& name);
    // Asked before a pane's document is replaced by a load; a load it refuses is not attempted.
    // The element window asks there about unsaved changes of that pane's text.
    void SetLoadGuard(std::function<bool(int side)> guard) { m_loadGuard = std::move(guard); }

    // What each pane shows (expanded elements, selection, scroll position) is kept when a
    // command starts and given back, element by element as far as they still exist, when its
    // last step ran, to a pane that holds the same file. HoldView keeps it now unless it is kept
    // already (the element operations call it before they change elements); GiveViewBack gives
    // it back at once when no step waits.
    void HoldView();
    void GiveViewBack();

    // Stops the running load (it ends as cancelled) and drops the steps still waiting.
    void Cancel();
    // At shut-down: stops the loading thread; nothing runs afterwards.
    void Shutdown();

    // No step is waiting and no job runs.
    bool Idle() const { return !m_jobRunning && m_steps.empty(); }
    bool Loaded(int side) const;
    QString FilePath(int side) const { return m_files[side].filePath; }
    QString Folder(int side) const { return m_files[side].folder; }
    bool ViewPruned() const { return m_viewPruned; }
    bool LoadFailed() const { return m_loadFailed; }

signals:
    // All steps have run.
    void idle();

private:
    struct Step {
        enum class Kind { Load, AutoCompare, CompareFiles, CompareAtStart, ClearPruned };
        Kind kind = Kind::AutoCompare;
        int side = 0;
        QString name;  // Load: empty asks the Open dialog
        bool useFolder = false;
        bool autoLoad = false;
        bool reloaded = false;  // CompareFiles: the pruned files were reloaded already
        bool keepName = false;  // Load: a file saved by the element window or reloaded; its name stays if it fails

        static Step Of(Kind kind)
        {
            Step step;
            step.kind = kind;
            return step;
        }
        // Where the Open dialog of a load without a name starts: anywhere, or in the folder of
        // the pane's last pick (when files load from separate folders).
        enum class OpenAt { Anywhere, PaneFolder };
        // What may follow a load: nothing, or AutoLoad of the same name into the other pane.
        enum class FollowUp { None, AutoLoad };
        static Step Load(int side, const QString& name, OpenAt openAt = OpenAt::Anywhere,
                         FollowUp followUp = FollowUp::None)
        {
            Step step = Of(Kind::Load);
            step.side = side;
            step.name = name;
            step.useFolder = openAt == OpenAt::PaneFolder;
            step.autoLoad = followUp == FollowUp::AutoLoad;
            return step;
        }
    };
    struct PaneFile {
        QString filePath;  // as it was named; empty when not loaded
        QString folder;    // of the last pick in this pane's Open dialog, with its separator
        QString failedName;  // a saved or reloaded file that did not load: Reload tries it again
    };
    enum class Attempt { Loaded, NotLoaded, NotAttempted };

    void Append(Step step);
    void RunSteps();
    // Each returns true when it started a job of the loading thread.
    bool RunStep(const Step& step);
    bool StartLoad(const Step& step);
    bool StartCompareFiles(bool reloaded);
    void AutoCompareStep();
    void AppendReloads();
    void LoadDone(LoadOutcome outcome);
    void CompareDone();
    // The parser messages of the load of `name` that were not asked about, in one box.
    void ShowUnasked(const QString& name);
    void EndAttempt(int side, const QString& name, Attempt attempt);
    void AutoLoad(int side, const QString& fullPath);
    void ShowResult(SummaryOf what, uint32_t first, uint32_t second);
    void Progress(quint64 consumed);
    void SetJobRunning(bool running);
    void EndJob();
    void ShowBetweenSteps(const std::function<void()>& show);
    bool OpensForReading(const QString& name);
    // The option "Expand differences after comparing": on, and neither document holds more
    // elements than its limit.
    bool ExpandAfterComparing() const;

    ShellSession& m_session;
    TreePanes& m_panes;
    ShellView& m_view;
    std::unique_ptr<EngineWorker> m_worker;
    std::deque<Step> m_steps;
    std::array<PaneFile, 2> m_files;
    bool m_jobRunning = false;
    bool m_runningSteps = false;
    bool m_stopped = false;
    bool m_loadFailed = false;
    bool m_viewPruned = false;
    Summary m_summary;
    // The selected element of each pane while Compare Files runs.
    std::array<XMLNode*, 2> m_kept{};
    std::function<bool(int side)> m_loadGuard;
    std::array<PaneViewState, 2> m_heldViews;
    bool m_viewHeld = false;

    // The running load.
    Step m_load;
    uint64_t m_fileSize = 0;
    int m_lastPercent = 0;
};

}  // namespace velmark
