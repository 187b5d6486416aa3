#include "folders/window/FolderWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "folders/scan/ComparisonStart.h"
#include "folders/scan/FilterList.h"
#include "folders/scan/Path.h"
#include "folders/window/FindDialog.h"
#include "folders/window/HelpRequest.h"
#include "folders/window/PeerMessages.h"
#include "folders/window/PeerSockets.h"
#include "folders/window/QuarnelLink.h"
#include "folders/window/RowDelegate.h"
#include "folders/window/RowLook.h"
#include "folders/window/RowModel.h"
#include "folders/window/RowText.h"
#include "folders/window/RunBridge.h"
#include "folders/window/TotalsField.h"

namespace velmark {
namespace {

QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
std::u16string U(const QString& text) { return text.toStdU16String(); }

// Real message boxes, owned by the window.
class WindowBoxes : public MessageSink {
public:
    explicit WindowBoxes(QWidget* owner) : m_owner(owner) {}
    MessageAnswer Show(const Message& message) override
    {
        QMessageBox box(m_owner);
        box.setWindowTitle(Q(message.caption));
        box.setText(Q(message.text));
        switch (message.icon) {
        case MessageIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        box.setStandardButtons(message.buttons == MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                           : QMessageBox::Ok);
        return box.exec() == QMessageBox::Cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }

private:
    QWidget* m_owner;
};

WindowDialogs DesktopDialogs()
{
    WindowDialogs dialogs;
    dialogs.chooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("Select a folder"), start);
    };
    dialogs.chooseOptionsFile = [](QWidget* owner, const QString& previous) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Load Options file"), previous);
    };
    dialogs.askCompareAgain = [](QWidget* owner) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Options were changed"),
                        QStringLiteral("Do you want to compare files again?"), QMessageBox::Yes | QMessageBox::No, owner);
        return box.exec() == QMessageBox::Yes;
    };
    return dialogs;
}

struct ViewButton {
    RowCategory category;
    const char* tip;
};

constexpr ViewButton kViewButtons[] = {
    {RowCategory::Folder, "Display Folders in Result view"},
    {RowCategory::Identical, "Display Identical files in Result view"},
    {RowCategory::Different, "Display Different files in Result view"},
    {RowCategory::Missing, "Display Missed files in Result view"},
    {RowCategory::Errors, "Display Files with Error in Result view"},
};

QPushButton* Button(const char* text, const char* tip, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 10);
    button->setToolTip(QString::fromLatin1(tip));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QComboBox* Field(const char* tip, const char* name, int maxLength)
{
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(static_cast<int>(kRecentEntries));
    combo->lineEdit()->setMaxLength(maxLength);
    combo->setToolTip(QString::fromLatin1(tip));
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

QCheckBox* Check(const char* text, const char* tip, const char* name)
{
    auto* box = new QCheckBox(QString::fromLatin1(text));
    box->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    box->setToolTip(QString::fromLatin1(tip));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Holds the row of controls at its natural width at least: in a narrow window the row's right
// end is cut instead of its controls being squeezed over each other.
class ClippedRow : public QWidget {
public:
    explicit ClippedRow(QWidget* row) : m_row(row)
    {
        row->setParent(this);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return m_row->sizeHint(); }
    QSize minimumSizeHint() const override { return QSize(0, m_row->sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_row->setGeometry(0, 0, std::max(width(), m_row->sizeHint().width()), height());
    }

private:
    QWidget* m_row;
};

}  // namespace

FolderWindow::FolderWindow(PairComparer& comparer, WindowSetup setup, QWidget* parent)
    : QMainWindow(parent), m_comparer(comparer), m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("Dorvane (64-bit)"));
    setWindowIcon(QIcon(CategoryIcon(RowCategory::Folder)));
    if (!m_setup.boxes) {
        m_ownBoxes = std::make_unique<WindowBoxes>(this);
        m_setup.boxes = m_ownBoxes.get();
    }
    const WindowDialogs desktop = DesktopDialogs();
    if (!m_setup.dialogs.chooseFolder)
        m_setup.dialogs.chooseFolder = desktop.chooseFolder;
    if (!m_setup.dialogs.chooseOptionsFile)
        m_setup.dialogs.chooseOptionsFile = desktop.chooseOptionsFile;
    if (!m_setup.dialogs.askCompareAgain)
        m_setup.dialogs.askCompareAgain = desktop.askCompareAgain;
    m_router.SetSink(m_setup.boxes);
    m_router.SetConsoleOutput(false);

    m_rows = new RowModel(this);
    m_bridge = new RunBridge([this](std::vector<std::unique_ptr<ResultRow>> rows) { RowsArrived(std::move(rows)); },
                             [this](const FolderTotals& totals) { RunEnded(totals); },
                             [this](const Message& message) { m_setup.boxes->Show(message); }, this);
    m_workerRouter.SetSink(m_bridge);
    m_workerRouter.SetConsoleOutput(false);
    m_worker = std::make_unique<ComparisonWorker>(m_comparer, *m_bridge, m_workerRouter, &m_cancel);

    m_quarnel = std::make_unique<QuarnelLink>(m_router);
    if (!m_setup.quarnelSocket.isEmpty())
        m_quarnel->SetSocketPath(m_setup.quarnelSocket);
    if (!m_setup.programFolder.isEmpty())
        m_quarnel->SetProgramFolder(m_setup.programFolder);

    BuildControls();
    BuildShortcuts();
    // At least 1024 wide, and wide enough for the row of controls in this font.
    const int wanted = std::max(kMinimumWidth, m_controlRow->sizeHint().width() + 4);
    if (width() < wanted)
        resize(wanted, std::max(height(), 600));

    if (!m_setup.testMode) {
        m_listener = new OptionsListener(this);
        connect(m_listener, &OptionsListener::optionsChanged, this, &FolderWindow::OptionsChanged);
        m_listener->Listen(m_setup.ownSocket.isEmpty() ? PeerSocketPath(kDorvaneSocketName) : m_setup.ownSocket);
        ApplyStoredState();
    }
    ApplyCommandLine();
}

FolderWindow::~FolderWindow()
{
    m_cancel.Cancel();
    m_worker.reset();
}

void FolderWindow::BuildControls()
{
    m_first = Field("Path to the first folder to compare", "firstFolder", static_cast<int>(Path::kMaxLength));
    m_second = Field("Path to the second folder to compare", "secondFolder", static_cast<int>(Path::kMaxLength));
    m_filter = Field("Type a search file filter or select from the drop-down list", "filter",
                     static_cast<int>(FilterList::kMaxTextLength));
    m_firstBrowse = Button(">>", "Specify the first folder Ctrl-L", "firstBrowse");
    m_secondBrowse = Button(">>", "Specify the second folder Ctrl-R", "secondBrowse");
    m_compare = Button("Compare F5", "Compare files from both folders F5", "compare");
    m_quarnelButton = Button("Quarnel F8", "Open XML files in Quarnel F8", "quarnel");
    m_optionsButton = Button("Options F10", "Set comparison Options in Quarnel F10", "options");
    m_findButton = Button("Find", "Find a file by fragment of file name Ctrl-F", "find");
    m_loadOptions = Button("Load Options", "Load options from text file", "loadOptions");
    m_subDirs = Check("Include Subdirs", "Include sub-folders", "includeSubDirs");
    m_useOptions = Check("Use Options File", "Use options file ''", "useOptionsFile");
    m_unc = Check("Use Network UNC", "Resolve network mapped drive-based path e.g. H:\\path to UNC \\\\server\\path",
                  "useUnc");
    m_useOptions->setEnabled(false);
    m_filterLabel = new QLabel(QStringLiteral("Filter:"));
    m_viewLabel = new QLabel(QStringLiteral("View:"));
    for (QPushButton* browse : {m_firstBrowse, m_secondBrowse})
        browse->setFixedWidth(26);
    m_filter->setFixedWidth(86);

    m_viewBar = new QToolBar;
    m_viewBar->setObjectName(QStringLiteral("viewFilter"));
    m_viewBar->setIconSize(QSize(kIconSize, kIconSize));
    m_viewBar->setMovable(false);
    m_viewBar->setContentsMargins(0, 0, 0, 0);
    m_viewBar->setStyleSheet(QStringLiteral("QToolBar { border: 0; spacing: 0; padding: 0; } QToolButton { padding: 1px; }"));
    for (const ViewButton& button : kViewButtons) {
        QAction* action = m_viewBar->addAction(QIcon(CategoryIcon(button.category)), QString::fromLatin1(button.tip));
        action->setCheckable(true);
        action->setToolTip(QString::fromLatin1(button.tip));
        action->setObjectName(QStringLiteral("view%1").arg(256 + static_cast<int>(button.category)));
        const RowCategory category = button.category;
        connect(action, &QAction::triggered, this, [this, category] { ToggleView(category); });
    }

    m_viewBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_viewBar->setMinimumWidth(m_viewBar->sizeHint().width());

    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("results"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new RowDelegate(*m_rows, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont bold = m_list->font();
    bold.setWeight(QFont::Bold);
    m_list->setFont(bold);
    connect(m_list, &QListView::doubleClicked, this, &FolderWindow::OpenInQuarnel);

    auto* central = new QWidget;
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(1, 1, 1, 0);
    rows->setSpacing(2);
    auto* folders = new QHBoxLayout;
    folders->setSpacing(0);
    folders->addWidget(m_first, 1);
    folders->addWidget(m_firstBrowse);
    folders->addSpacing(3);
    folders->addWidget(m_second, 1);
    folders->addWidget(m_secondBrowse);
    rows->addLayout(folders);
    auto* controlWidgets = new QWidget;
    auto* controls = new QHBoxLayout(controlWidgets);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{m_compare, m_quarnelButton, m_optionsButton, m_findButton})
        controls->addWidget(w);
    controls->addWidget(m_subDirs);
    controls->addSpacing(6);
    controls->addWidget(m_filterLabel);
    controls->addWidget(m_filter);
    controls->addSpacing(4);
    controls->addWidget(m_useOptions);
    controls->addWidget(m_loadOptions);
    controls->addSpacing(4);
    controls->addWidget(m_unc);
    controls->addStretch(1);
    controls->addWidget(m_viewLabel);
    controls->addWidget(m_viewBar);
    m_controlRow = new ClippedRow(controlWidgets);
    rows->addWidget(m_controlRow);
    rows->addWidget(m_list, 1);
    setCentralWidget(central);

    auto* hint = new QLabel(QStringLiteral(" F1 - Help"));
    hint->setFixedWidth(60);
    m_status = new TotalsField;
    m_status->setObjectName(QStringLiteral("runStatus"));
    statusBar()->addWidget(hint);
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(true);

    connect(m_compare, &QPushButton::clicked, this, &FolderWindow::Compare);
    connect(m_quarnelButton, &QPushButton::clicked, this, &FolderWindow::OpenInQuarnel);
    connect(m_optionsButton, &QPushButton::clicked, this, &FolderWindow::OpenOptions);
    connect(m_findButton, &QPushButton::clicked, this, &FolderWindow::OpenFind);
    connect(m_firstBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(true); });
    connect(m_secondBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(false); });
    connect(m_loadOptions, &QPushButton::clicked, this, &FolderWindow::LoadOptions);
    connect(m_subDirs, &QCheckBox::toggled, this, [this](bool on) { m_state.includeSubDirs = on; });
    connect(m_unc, &QCheckBox::toggled, this, [this](bool on) { m_state.useUnc = on; });
}

void FolderWindow::BuildShortcuts()
{
    const auto add = [this](QKeySequence keys, auto slot, bool lockedDuringRun) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        if (lockedDuringRun)
            m_runLockedActions.push_back(action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ChooseFolder(true); }, true);
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ChooseFolder(false); }, true);
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { OpenFind(); }, true);
    add(QKeySequence(Qt::Key_F5), [this] { Compare(); }, true);
    add(QKeySequence(Qt::Key_F8), [this] { OpenInQuarnel(); }, true);
    add(QKeySequence(Qt::Key_F10), [this] { OpenOptions(); }, true);
    add(QKeySequence(Qt::Key_F1), [this] { Help(); }, false);
}

void FolderWindow::ApplyStoredState()
{
    if (m_setup.store)
        m_state = ReadWindowState(*m_setup.store);
    m_subDirs->setChecked(m_state.includeSubDirs);
    m_unc->setChecked(m_state.useUnc);
    RecentEntries& filters = m_state.List(RecentField::Filter);
    filters.Add(u"*.*");
    filters.Add(u"*.xml");
    FillCombo(*m_first, RecentField::FirstFolder);
    FillCombo(*m_second, RecentField::SecondFolder);
    FillCombo(*m_filter, RecentField::Filter);
    const auto& texts = m_state.texts;
    if (texts[0] && m_setup.commandLine.firstFolder.empty())
        m_first->setEditText(Q(*texts[0]));
    if (texts[1] && m_setup.commandLine.secondFolder.empty())
        m_second->setEditText(Q(*texts[1]));
    if (texts[2])
        m_filter->setEditText(Q(*texts[2]));
}

void FolderWindow::ApplyCommandLine()
{
    const CommandLine& line = m_setup.commandLine;
    if (line.optionsFile)
        SetOptionsFile(*line.optionsFile);
    if (!line.firstFolder.empty())
        m_first->setEditText(Q(line.firstFolder));
    if (!line.secondFolder.empty())
        m_second->setEditText(Q(line.secondFolder));
    if (line.startAtOnce)
        QTimer::singleShot(0, this, &FolderWindow::Compare);
}

void FolderWindow::FillCombo(QComboBox& combo, RecentField field)
{
    const QString text = combo.currentText();
    combo.clear();
    for (const std::u16string& entry : m_state.List(field).entries)
        combo.addItem(Q(entry));
    combo.setEditText(text);
}

void FolderWindow::SetControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_second, m_firstBrowse, m_secondBrowse, m_compare,
                                                      m_quarnelButton, m_findButton, m_optionsButton, m_subDirs,
                                                      m_filterLabel, m_filter, m_unc, m_loadOptions, m_viewLabel,
                                                      m_viewBar})
        w->setEnabled(enabled);
    m_useOptions->setEnabled(enabled && m_optionsFile.has_value());
    for (QAction* action : m_runLockedActions)
        action->setEnabled(enabled);
    if (m_find)
        m_find->setEnabled(enabled);
}

void FolderWindow::Compare()
{
    if (m_running)
        return;
    ComparisonInputs inputs;
    inputs.firstFolder = U(m_first->currentText());
    inputs.secondFolder = U(m_second->currentText());
    inputs.filterText = U(m_filter->currentText().left(static_cast<int>(FilterList::kMaxTextLength)));
    inputs.includeSubDirs = m_subDirs->isChecked();
    inputs.useUnc = m_unc->isChecked();
    if (m_useOptions->isChecked() && m_optionsFile)
        inputs.optionsFile = m_optionsFile;
    PreparedRun run;
    if (PrepareComparison(inputs, m_router, run) != StartRefusal::None)
        return;

    m_state.List(RecentField::FirstFolder).Add(run.left->Folder());
    m_state.List(RecentField::SecondFolder).Add(run.right->Folder());
    FillCombo(*m_first, RecentField::FirstFolder);
    FillCombo(*m_second, RecentField::SecondFolder);
    m_status->SetText(QStringLiteral("Comparing..."));
    if (!inputs.filterText.empty()) {
        m_state.List(RecentField::Filter).Add(inputs.filterText);
        FillCombo(*m_filter, RecentField::Filter);
    }
    m_running = true;
    m_progress = {};
    SetControlsEnabled(false);
    ForgetSearch();
    m_rows->Clear();
    m_worker->Start(std::move(run.settings), std::move(run.left), std::move(run.right));
    if (!m_setup.testMode && m_setup.store)
        WriteFieldTexts(*m_setup.store, U(m_first->currentText()), U(m_second->currentText()),
                        U(m_filter->currentText()));
}

void FolderWindow::RowsArrived(std::vector<std::unique_ptr<ResultRow>> rows)
{
    for (const auto& row : rows)
        m_progress.Count(row->result);
    m_rows->Append(std::move(rows));
    if (m_running)
        m_status->SetProgress(m_progress.Total());
}

void FolderWindow::RunEnded(const FolderTotals& totals)
{
    m_worker->Wait();
    m_running = false;
    SetControlsEnabled(true);
    m_status->SetTotals(totals);
    m_resultsPresent = true;
    emit runFinished();
}

void FolderWindow::ToggleView(RowCategory category)
{
    if (m_running)
        return;
    SetControlsEnabled(false);
    const auto bit = static_cast<std::uint32_t>(category);
    const std::uint32_t mask = m_rows->ViewMask() ^ bit;
    for (QAction* action : m_viewBar->actions())
        if (action->objectName() == QStringLiteral("view%1").arg(256 + static_cast<int>(bit)))
            action->setChecked((mask & bit) == 0);
    m_rows->SetViewMask(mask);
    SetControlsEnabled(true);
    m_list->viewport()->update();
}

void FolderWindow::OpenInQuarnel()
{
    if (m_running)
        return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    const ResultRow* row = m_rows->Row(selected.front().row());
    if (!row || row->result == kFolderResult || row->result == kMissingResult)
        return;
    m_quarnel->OpenPair(row->Left(), row->Right(),
                        m_useOptions->isChecked() ? m_optionsFile : std::optional<std::u16string>());
}

void FolderWindow::OpenOptions()
{
    if (!m_running)
        m_quarnel->OpenOptionsDialog();
}

void FolderWindow::OpenFind()
{
    if (m_running || m_rows->rowCount() == 0)
        return;
    if (!m_find) {
        m_find = new FindDialog(this);
        connect(m_find, &FindDialog::findNext, this, &FolderWindow::FindNext);
        connect(m_find, &QDialog::finished, this, &FolderWindow::ForgetSearch);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

void FolderWindow::FindNext()
{
    if (m_running || !m_find)
        return;
    SearchRequest request;
    request.text = U(m_find->Text());
    request.down = m_find->Down();
    request.wrap = m_find->Wrap();
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    request.selected = selected.isEmpty() ? -1 : selected.front().row();
    request.lastFound = m_rows->LastMatch().row;
    const auto hit = FindNextRow(request, m_rows->rowCount(), [this](int row, bool left) {
        const ResultRow* r = m_rows->Row(row);
        return left ? r->Left() : r->Right();
    });
    if (!hit) {
        m_find->SetMessage(QStringLiteral("The specified text not found"));
        return;
    }
    m_rows->SetMatch({hit->row, hit->leftPosition, hit->rightPosition, static_cast<int>(request.text.size())});
    const QModelIndex index = m_rows->index(hit->row);
    m_list->setCurrentIndex(index);
    m_list->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(index);
    m_find->SetMessage({});
}

void FolderWindow::ForgetSearch() { m_rows->SetMatch({}); }

void FolderWindow::ChooseFolder(bool first)
{
    if (m_running)
        return;
    std::u16string& side = first ? m_state.leftFolder : m_state.rightFolder;
    const std::u16string& start = side.empty() ? m_lastBrowsed : side;
    const QString chosen = m_setup.dialogs.chooseFolder(this, Q(start));
    if (chosen.isEmpty())
        return;
    side = U(chosen);
    m_lastBrowsed = side;
    (first ? m_first : m_second)->setEditText(chosen);
    AskCompareAgain();
}

void FolderWindow::AskCompareAgain()
{
    if (!m_resultsPresent || m_running)
        return;
    if (m_setup.dialogs.askCompareAgain(this))
        Compare();
    else
        m_resultsPresent = false;
}

void FolderWindow::OptionsChanged()
{
    if (!m_running)
        AskCompareAgain();
}

void FolderWindow::LoadOptions()
{
    if (m_running)
        return;
    const QString chosen = m_setup.dialogs.chooseOptionsFile(this, m_optionsFile ? Q(*m_optionsFile) : QString());
    if (chosen.isEmpty())
        return;
    SetOptionsFile(U(chosen));
}

void FolderWindow::SetOptionsFile(const std::u16string& path)
{
    m_optionsFile = path;
    m_useOptions->setToolTip(QStringLiteral("Use options file '%1'").arg(Q(path)));
    m_useOptions->setChecked(true);
    m_useOptions->setEnabled(!m_running);
}

void FolderWindow::Help() { RequestHelpTopic(this, kDorvaneHelpTopic); }

void FolderWindow::SaveState()
{
    if (m_saved || m_setup.testMode || !m_setup.store)
        return;
    m_saved = true;
    m_state.includeSubDirs = m_subDirs->isChecked();
    m_state.useUnc = m_unc->isChecked();
    WriteWindowState(*m_setup.store, m_state);
}

void FolderWindow::closeEvent(QCloseEvent* event)
{
    // The worker never waits for this thread, so stopping it cannot deadlock.
    m_cancel.Cancel();
    m_worker->Wait();
    SaveState();
    if (m_find)
        m_find->close();
    event->accept();
}

}  // namespace velmark
