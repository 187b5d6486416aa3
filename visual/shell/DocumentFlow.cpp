/*
 * Turns each file command into a queue of Steps and runs them one at a time. A Load or Compare
 * Files step hands its work to EngineWorker, and the queue halts until LoadDone or CompareDone
 * report back and call RunSteps again. m_runningSteps stops the queue from re-entering itself
 * while a dialog or box runs its own event loop, and m_stopped ends all work after Shutdown. When
 * a command starts from rest, both panes' views are captured, and they are given back once the
 * queue has drained.
 */
#include "visual/shell/DocumentFlow.h"

#include "engine/loader/RegularFile.h"
#include "platform/FileAccess.h"
#include "platform/SystemError.h"
#include "platform/Url.h"
#include "platform/Utf.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/EngineWorker.h"
#include "visual/shell/FileCombo.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/ShellView.h"

#include <QFileInfo>

#include <algorithm>

namespace velmark {
namespace {

// Shown after a Stopped load whose loader had a fatal error. kErrorBox below is shown after a load
// that finished but reported errors.
const Message kFatalBox{u"There were some fatal error(s) during loading!\n\nFile is not loaded\n\n"
                        u"Please correct the error(s) and then try again",
                        u"XML Parser Fatal Error", MessageIcon::Stop, MessageButtons::Ok, true, u"htm/validat.htm"};
const Message kErrorBox{u"There were some error(s) during loading!\n\nFile is loaded", u"XML Parser Error",
                        MessageIcon::Warning, MessageButtons::Ok, true, u"htm/validat.htm"};

// The name the recent list keeps: a file's full path, a web address as typed.
QString RecentName(const QString& name)
{
    // A local name becomes absolute, so the recent list does not depend on the current folder. For
    // example, "a.xml" with /home/u as the current folder becomes "/home/u/a.xml". A web address
    // is kept exactly as typed.
    return IsNetworkUrl(name.toStdU16String()) ? name : QFileInfo(name).absoluteFilePath();
}

QString FolderOf(const QString& path)
{
    // Either separator counts, and the later one wins. For "C:\data/x.xml" the '/' at index 7
    // gives "C:\data/". The separator is kept so that AutoLoad can append a file name directly. A
    // name with no separator gives an empty folder.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The top node plus all of its descendants; a null node counts 0.
uint32_t Total(const XMLNode* top) { return top ? top->descendantCount + 1 : 0; }

}  // namespace

DocumentFlow::DocumentFlow(ShellSession& session, TreePanes& panes, ShellView& view, QObject* parent)
    : QObject(parent),
      m_session(session),
      m_panes(panes),
      m_view(view),
      m_worker(std::make_unique<EngineWorker>(session.options, session.names, session.hooks, session.comparison,
                                              session.boxes))
{
    // The starting folders of each pane's Open dialog come from the saved settings.
    m_files[0].folder = QString::fromStdU16String(session.visual.LeftDir);
    m_files[1].folder = QString::fromStdU16String(session.visual.RightDir);
    // The worker's reports drive the queue: LoadDone and CompareDone each end a job and resume
    // RunSteps.
    connect(m_worker.get(), &EngineWorker::progress, this, &DocumentFlow::Progress);
    connect(m_worker.get(), &EngineWorker::loadFinished, this, &DocumentFlow::LoadDone);
    connect(m_worker.get(), &EngineWorker::compareFinished, this, &DocumentFlow::CompareDone);
}

// Shutdown returns at once when it has already run, so calling it earlier is harmless.
DocumentFlow::~DocumentFlow() { Shutdown(); }

bool DocumentFlow::Loaded(int side) const { return m_panes.Pane(side).IsLoaded(); }

void DocumentFlow::OpenFile(int side)
{
    // An empty name makes StartLoad open the Open dialog.
    Append(Step::Load(side, {}, Step::OpenAt::PaneFolder, Step::FollowUp::AutoLoad));
    Append(Step::Of(Step::Kind::AutoCompare));
}

void DocumentFlow::LoadFromCombo(int side)
{
    const QString text = m_view.Combo(side).Text();
    // An empty combo text loads nothing, but the AutoCompare step still runs; it compares or
    // resets the panes.
    if (!text.isEmpty())
        Append(Step::Load(side, text, Step::OpenAt::Anywhere, Step::FollowUp::AutoLoad));
    Append(Step::Of(Step::Kind::AutoCompare));
}

void DocumentFlow::LoadDropped(int side, const QString& path)
{
    Append(Step::Load(side, path, Step::OpenAt::Anywhere, Step::FollowUp::AutoLoad));
    Append(Step::Of(Step::Kind::AutoCompare));
}

void DocumentFlow::ReloadCommand()
{
    AppendReloads();
    Append(Step::Of(Step::Kind::AutoCompare));
}

void DocumentFlow::OpenPair(const QString& first, const QString& second)
{
    Append(Step::Load(0, first));
    Append(Step::Load(1, second));
    Append(Step::Of(Step::Kind::AutoCompare));
}

void DocumentFlow::StartWithFiles(const QString& left, const QString& right)
{
    Append(Step::Load(0, left));
    if (!right.isEmpty())
        Append(Step::Load(1, right));
    // Unlike AutoCompare, this step ignores the AutoCompare check box.
    Append(Step::Of(Step::Kind::CompareAtStart));
}

void DocumentFlow::CompareFilesCommand() { Append(Step::Of(Step::Kind::CompareFiles)); }

void DocumentFlow::ReloadPaneAndCompare(int side, const QString& name)
{
    Step load = Step::Load(side, name);
    // If this load fails, EndAttempt keeps the name in the combo box and in failedName.
    load.keepName = true;
    Append(load);
    Append(Step::Of(Step::Kind::CompareFiles));
}

void DocumentFlow::AppendReloads()
{
    for (int side = 0; side < 2; ++side) {
        // A pane whose saved or reloaded file failed to load is retried from its combo text, even
        // though nothing is loaded in it.
        if (Loaded(side) || !m_files[side].failedName.isEmpty()) {
            Step load = Step::Load(side, m_view.Combo(side).Text(), Step::OpenAt::PaneFolder);
            load.keepName = true;
            Append(load);
        }
    }
    Append(Step::Of(Step::Kind::ClearPruned));
}

void DocumentFlow::HoldView()
{
    // While a view is already held, a second call keeps the earlier capture.
    if (m_viewHeld)
        return;
    m_viewHeld = true;
    for (int side = 0; side < 2; ++side)
        m_heldViews[side] = CaptureView(m_panes.Pane(side), m_files[side].filePath);
}

void DocumentFlow::GiveViewBack()
{
    // While steps wait or a job runs, the capture is kept until RunSteps drains the queue.
    if (!m_viewHeld || !Idle())
        return;
    m_viewHeld = false;
    // The current pane last: with AutoSelect its selection selects the partner in the other,
    // whose scroll position is then given back once more.
    XMLTreeView* current = m_panes.CurrentPane();
    const auto fits = [this](int side) {
        const PaneViewState& state = m_heldViews[side];
        return state.held && Loaded(side) && state.file == m_files[side].filePath;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int side = 0; side < 2; ++side) {
            XMLTreeView& pane = m_panes.Pane(side);
            // Pass 0 restores the pane that is not current and pass 1 restores the current one, so
            // the current pane's selection is applied last.
            if ((pass == 1) == (&pane == current) && fits(side))
                RestoreView(pane, m_heldViews[side]);
        }
    }
    // The other pane's scroll position is restored once more, because restoring the current pane's
    // selection can scroll its partner.
    for (int side = 0; side < 2; ++side) {
        if (&m_panes.Pane(side) != current && fits(side))
            RestoreScroll(m_panes.Pane(side), m_heldViews[side]);
    }
    m_heldViews = {};
}

void DocumentFlow::Append(Step step)
{
    if (m_stopped)
        return;
    // The view is captured only when a command starts from rest. A command arriving inside a
    // step's dialog finds m_runningSteps set and does not recapture.
    if (Idle() && !m_runningSteps)
        HoldView();
    m_steps.push_back(std::move(step));
    // If RunSteps is already running, this call returns at once and the new step waits in the
    // queue.
    RunSteps();
}

void DocumentFlow::RunSteps()
{
    // A dialog or box of a step runs its own event loop; a command arriving there is only queued.
    if (m_runningSteps)
        return;
    m_runningSteps = true;
    // The loop ignores RunStep's result and stops as soon as a step has set m_jobRunning. The
    // job's completion handler resumes the loop.
    while (!m_jobRunning && !m_steps.empty() && !m_stopped) {
        const Step step = m_steps.front();
        m_steps.pop_front();
        RunStep(step);
    }
    m_runningSteps = false;
    // After the loop stops for a job, the window is not Idle, so it stays busy and the view stays
    // held.
    if (Idle()) {
        m_view.SetBusy(false);
        GiveViewBack();
        emit idle();
    }
}

bool DocumentFlow::RunStep(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::Load:
        return StartLoad(step);
    case Step::Kind::AutoCompare:
        // m_loadFailed describes only the latest load attempt, so a cancelled Open dialog blocks
        // the auto-compare that follows it.
        if (Loaded(0) && Loaded(1) && !m_loadFailed && m_view.AutoCompareChecked())
            return StartCompareFiles(false);
        m_panes.ResetPanes(XMLTreeView::kReselectOnly);
        return false;
    case Step::Kind::CompareFiles:
        return StartCompareFiles(step.reloaded);
    case Step::Kind::CompareAtStart:
        if (Loaded(0) && Loaded(1))
            return StartCompareFiles(false);
        m_panes.ResetPanes(XMLTreeView::kReselectOnly);
        return false;
    case Step::Kind::ClearPruned:
        // The pruned flag is cleared only when both panes now hold a freshly read document.
        if (Loaded(0) && Loaded(1))
            m_viewPruned = false;
        return false;
    }
    return false;
}

bool DocumentFlow::OpensForReading(const QString& name)
{
    // The file is opened only to learn its size, which Progress uses as 100 percent, and it is
    // closed again at once.
    const OpenedFile file = OpenRegularFile(NativeFromPath(name.toStdU16String()));
    if (file.Ok()) {
        m_fileSize = file.size;
        CloseDescriptor(file.fd);
        return true;
    }
    const std::u16string path = name.toStdU16String();
    // A path that is not a regular file gets its own message; any other failure shows the system's
    // error text.
    if (file.NotRegular())
        m_session.router.Show(u"%s", u"Error", MessageIcon::Stop, u"XMLFileExists\n" + path + u"\n" + OpenFailureText(file));
    else
        ShowSystemError(m_session.router, u"XMLFileExists", path, file.error);
    return false;
}

bool DocumentFlow::StartLoad(const Step& step)
{
    const int side = step.side;
    PaneFile& file = m_files[side];
    file.failedName.clear();
    const bool separate = m_session.visual.LoadSeparate != 0;
    // The dialog starts in the pane's folder only if the step asks for it and files load from
    // separate folders. The folder is cleared first, so a cancelled or failed pick leaves it
    // empty, and AutoLoad then does nothing.
    const QString dialogFolder = step.useFolder && separate ? file.folder : QString();
    file.folder.clear();
    m_loadFailed = false;
    QString name = step.name;
    if (name.isEmpty()) {
        name = m_view.AskOpenFile(side, dialogFolder);
        if (name.isEmpty()) {
            m_loadFailed = true;
            EndAttempt(side, {}, Attempt::NotAttempted);
            return false;
        }
        if (separate)
            file.folder = FolderOf(name);
    }
    if (!IsNetworkUrl(name.toStdU16String()) && !OpensForReading(name)) {
        m_loadFailed = true;
        // The name that failed is removed from the combo's recent list. A dialog pick has an empty
        // step.name, so nothing is removed for it.
        EndAttempt(side, step.name, Attempt::NotAttempted);
        return false;
    }
    // The guard is asked only after the file proved readable, so a refused load replaces nothing.
    if (m_loadGuard && !m_loadGuard(side)) {
        m_loadFailed = true;
        EndAttempt(side, {}, Attempt::NotAttempted);
        return false;
    }
    XMLTreeView& pane = m_panes.Pane(side);
    m_panes.SetCompared(false);
    pane.ClearPane(XMLTreeView::Clearing::IfLoaded);
    m_view.LoadStarting();
    m_lastPercent = 0;
    m_view.ShowProgress(0);
    m_view.SetStatus(QStringLiteral("O#Loading..."));
    pane.BeginLoad();
    // The step is kept with the name that was actually chosen, because LoadDone and EndAttempt
    // read m_load.
    m_load = step;
    m_load.name = name;
    SetJobRunning(true);
    m_worker->StartLoad(pane.Document(), name);
    return true;
}

void DocumentFlow::Progress(quint64 consumed)
{
    if (m_stopped || !m_jobRunning || m_fileSize == 0)
        return;
    // For example, 250 bytes consumed of 1000 gives 25. The value is capped at 100, and only a
    // rise is shown.
    const int percent = static_cast<int>(std::min<quint64>(100, consumed * 100 / m_fileSize));
    if (percent > m_lastPercent) {
        m_lastPercent = percent;
        m_view.ShowProgress(percent);
    }
}

void DocumentFlow::LoadDone(LoadOutcome outcome)
{
    if (m_stopped)
        return;
    const int side = m_load.side;
    const QString name = m_load.name;
    XMLTreeView& pane = m_panes.Pane(side);
    const Loader& loader = m_worker->LastLoader();
    m_view.ShowProgress(-1);
    const Message* box = nullptr;
    // An exception or a stop leaves the pane empty. Only a stop sets a status, and only a fatal
    // stop shows a box.
    if (outcome == LoadOutcome::Exception || outcome == LoadOutcome::Stopped) {
        // Nothing of a document that did not load stays in the pane.
        pane.ClearPane(XMLTreeView::Clearing::Always);
        if (outcome == LoadOutcome::Stopped) {
            m_view.SetStatus(loader.HadFatal() ? QStringLiteral("E#Fatal error(s)") : QStringLiteral("W#Canceled"));
            if (loader.HadFatal())
                box = &kFatalBox;
        }
        EndAttempt(side, name, Attempt::NotLoaded);
    } else {
        pane.FinishLoad();
        m_view.Combo(side).Promote(RecentName(name));
        if (loader.HadError()) {
            m_view.SetStatus(QStringLiteral("E#Loaded with error(s)"));
            box = &kErrorBox;
        } else {
            m_view.SetStatus(QStringLiteral("O#Loaded successfully"));
        }
        pane.setFocus();
        // The AutoLoad step is pushed in front, so it runs before the AutoCompare step that is
        // already queued.
        AutoLoad(side, RecentName(name));
        EndAttempt(side, name, Attempt::Loaded);
    }
    // EndJob comes before the boxes, so the window is usable while they are open. RunSteps then
    // goes on with the next step.
    EndJob();
    ShowUnasked(name);
    if (box)
        ShowBetweenSteps([this, box] { m_session.boxes.Show(*box); });
    RunSteps();
}

void DocumentFlow::ShowUnasked(const QString& name)
{
    const std::vector<std::u16string> unasked = m_worker->TakeUnaskedMessages();
    if (unasked.empty())
        return;
    // One box for them all, the first ones in full.
    constexpr size_t kListed = 20;
    Message list;
    list.caption = u"XML Parser Error";
    list.icon = MessageIcon::Warning;
    list.text = u"Messages not asked about while loading " + name.toStdU16String() + u":\n";
    for (size_t i = 0; i < unasked.size() && i < kListed; ++i) {
        std::u16string line = unasked[i];
        // The trailing question of each message is dropped, because nothing is asked here.
        if (const size_t question = line.rfind(u"\nContinue?"); question != std::u16string::npos)
            line.erase(question);
        list.text += u"\n" + line;
    }
    if (unasked.size() > kListed)
        list.text += u"\n\n... and " + QString::number(unasked.size() - kListed).toStdU16String() + u" more";
    ShowBetweenSteps([this, &list] { m_session.boxes.Show(list); });
}

void DocumentFlow::EndJob()
{
    // The window is usable again (Cancel hidden) before any box of the finished job opens.
    m_jobRunning = false;
    m_view.SetBusy(false);
}

void DocumentFlow::ShowBetweenSteps(const std::function<void()>& show)
{
    // The box runs its own event loop: commands arriving there are queued behind the waiting steps.
    const bool running = m_runningSteps;
    m_runningSteps = true;
    show();
    m_runningSteps = running;
}

void DocumentFlow::AutoLoad(int side, const QString& fullPath)
{
    const QString& mine = m_files[side].folder;
    const QString& other = m_files[1 - side].folder;
    // AutoLoad needs separate folders, the check box, and two different, non-empty pane folders.
    // For example, with "C:/a/x.xml" just loaded from "C:/a/" and "C:/b/" as the other pane's
    // folder, "C:/b/x.xml" is loaded next.
    if (!m_load.autoLoad || !m_session.visual.LoadSeparate || !m_view.AutoLoadChecked() || mine.isEmpty() ||
        other.isEmpty() || mine == other)
        return;
    // The new step has FollowUp None, so it does not bounce back to the first pane.
    m_steps.push_front(Step::Load(1 - side, other + QFileInfo(fullPath).fileName(), Step::OpenAt::PaneFolder));
}

void DocumentFlow::EndAttempt(int side, const QString& name, Attempt attempt)
{
    PaneFile& file = m_files[side];
    switch (attempt) {
    case Attempt::Loaded:
        file.filePath = name;
        break;
    case Attempt::NotLoaded:
        file.filePath.clear();
        // Only the pane of the current keepName load keeps the failed name, and Reload later
        // retries it.
        if (m_load.keepName && m_load.side == side) {
            // The saved or reloaded file is the pane's file still, loaded or not.
            file.failedName = name;
            m_view.Combo(side).SetText(name);
            m_view.ShowComparedTitle();
        }
        break;
    case Attempt::NotAttempted:
        if (!name.isEmpty())
            m_view.Combo(side).RemoveName(name);
        // The combo box returns to the file the pane still holds, or to an empty text.
        m_view.Combo(side).SetText(file.filePath);
        break;
    }
    m_view.UpdateCommands();
}

bool DocumentFlow::StartCompareFiles(bool reloaded)
{
    // The pruned view is read from disk again first. The reloads, ClearPruned and a CompareFiles
    // marked reloaded go to the front of the queue; the reloaded mark stops this branch from
    // running twice.
    if (m_viewPruned && !reloaded) {
        // The view removed elements: both files are read again before they are compared.
        std::deque<Step> before;
        for (int side = 0; side < 2; ++side) {
            if (Loaded(side))
                before.push_back(Step::Load(side, m_view.Combo(side).Text(), Step::OpenAt::PaneFolder));
        }
        before.push_back(Step::Of(Step::Kind::ClearPruned));
        Step compare = Step::Of(Step::Kind::CompareFiles);
        compare.reloaded = true;
        before.push_back(compare);
        m_steps.insert(m_steps.begin(), before.begin(), before.end());
        // Returns false so that RunSteps runs the inserted steps at once.
        return false;
    }
    XMLNode* left = Loaded(0) ? m_panes.Left().Document().root : nullptr;
    XMLNode* right = Loaded(1) ? m_panes.Right().Document().root : nullptr;
    if (!left || !right)
        return false;
    m_panes.SetCompared(false);
    m_view.SetStatus(QStringLiteral("O#Comparing..."));
    // The comparison rewrites the marks and partners the panes paint from.
    for (int side = 0; side < 2; ++side) {
        // The selections are kept as node pointers, and the models are hidden while the worker
        // rewrites marks and partners.
        m_kept[side] = m_panes.Pane(side).SelectedNode();
        m_panes.ForgetSelectionIn(m_panes.Pane(side));
        m_panes.Pane(side).Model().SetShown(false);
    }
    SetJobRunning(true);
    m_worker->StartCompare(left, right);
    return true;
}

void DocumentFlow::CompareDone()
{
    if (m_stopped)
        return;
    for (int side = 0; side < 2; ++side)
        m_panes.Pane(side).Model().SetShown(true);
    const uint32_t viewMode = m_session.visual.ViewMode;
    bool removed = false;
    if (viewMode == VisualSettings::kViewNormal)
        m_viewPruned = false;
    else if ((removed = m_panes.ApplyViewFilter(viewMode)))
        m_viewPruned = true;
    // The elements selected before stay selected (ResetPanes selects them again), unless the
    // view filter may have removed them.
    for (int side = 0; side < 2; ++side) {
        // The selection is restored only when the view filter removed nothing, so no pointer to a
        // removed node is used.
        if (!removed && m_kept[side])
            m_panes.Pane(side).RestoreSelection(m_kept[side]);
        m_kept[side] = nullptr;
    }
    m_panes.SetCompared(true);
    m_view.UpdateCommands();
    m_view.ShowComparedTitle();
    // A forced expansion, or one within the size limit, replaces the full refresh.
    if (m_session.options.ExpandDiff || ExpandAfterComparing())
        m_panes.ExpandDifferences();
    else
        m_panes.ResetPanes(XMLTreeView::kFullRefresh);
    EndJob();
    ShowBetweenSteps([this] {
        // Each total counts the root plus all of its descendants.
        ShowResult(SummaryOf::Documents, Total(m_panes.Left().Document().root), Total(m_panes.Right().Document().root));
    });
    RunSteps();
}

bool DocumentFlow::ExpandAfterComparing() const
{
    const VisualSettings& visual = m_session.visual;
    if (!visual.ExpandAfterCompare)
        return false;
    // The larger document decides. For example, counts of 800 and 1200 with a limit of 1000 give
    // no expansion.
    return std::max(m_panes.Left().Document().elementCount, m_panes.Right().Document().elementCount) <=
           visual.ExpandAfterCompareLimit;
}

bool DocumentFlow::CompareElementsCommand()
{
    // This command runs at once on this thread, so it is refused while the queue works.
    if (!Idle())
        return false;
    if (m_viewPruned) {
        m_session.router.Show(u"Please set the Normal View mode!", u"Error", MessageIcon::Stop);
        return false;
    }
    XMLNode* left = m_panes.Left().SelectedNode();
    XMLNode* right = m_panes.Right().SelectedNode();
    // The total item is not an element of the document.
    if (!left || !right || left->IsDocumentItem() || right->IsDocumentItem()) {
        m_session.router.Show(u"Please select two elements on both Left and Right Tree Views!", u"Error",
                              MessageIcon::Stop);
        return false;
    }
    m_panes.SetCompared(false);
    // Runs on this thread, and the command returns only after the comparison has finished.
    m_session.comparison.CompareDocuments(left, right);
    m_panes.SetCompared(true);
    m_view.UpdateCommands();
    m_panes.ResetPanes(XMLTreeView::kFullRefresh);
    ShowResult(SummaryOf::Elements, Total(left), Total(right));
    return true;
}

void DocumentFlow::ShowResult(SummaryOf what, uint32_t first, uint32_t second)
{
    m_summary = BuildSummary(m_session.comparison.Counters(), first, second, what,
                             m_session.options.MessageBoxOutput != 0, m_session.visual.ResultView != 0);
    // Only a comparison of whole documents writes the status bar.
    if (what == SummaryOf::Documents)
        m_view.SetStatus(QString::fromStdU16String(m_summary.statusText));
    ShowSummary(m_summary, m_session.boxes);
}

void DocumentFlow::SetJobRunning(bool running)
{
    m_jobRunning = running;
    // Passing false does not clear the busy state; EndJob and the drained queue do that.
    if (running)
        m_view.SetBusy(true);
}

void DocumentFlow::Cancel()
{
    // The running job still ends through LoadDone or CompareDone, which then find no steps
    // waiting.
    m_steps.clear();
    if (m_jobRunning)
        m_worker->Cancel();
}

void DocumentFlow::Shutdown()
{
    if (m_stopped)
        return;
    // After this, the worker's reports return at once and Append ignores new steps.
    m_stopped = true;
    m_steps.clear();
    m_worker->Stop();
    m_jobRunning = false;
}

}  // namespace velmark
