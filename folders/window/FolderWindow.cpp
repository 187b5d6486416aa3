/*
 * The main window of a two-folder comparison. It reads two folders, a filter and an exclude list,
 * hands a prepared run to a ComparisonWorker, and shows the rows it reports either as a flat list
 * (RowModel) or as a folder tree (FolderTreeModel) in the same QTreeView. Rows, the counted total
 * and the end totals come back through RunBridge callbacks into RowsArrived, FilesCounted and
 * RunEnded. While a run goes, m_running makes most user actions return at once, and
 * SetControlsEnabled locks the controls and shortcuts. Message boxes and dialogs go through
 * m_setup, and the constructor fills only the slots the caller left empty. Stored state is read at
 * start unless testMode and written by SaveState at most once.
 */
#include "folders/window/FolderWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTreeView>
#include <QUrl>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "folders/scan/ComparisonStart.h"
#include "folders/scan/ExcludeList.h"
#include "folders/scan/FilterList.h"
#include "folders/scan/Path.h"
#include "folders/scan/RowExport.h"
#include "folders/window/FindDialog.h"
#include "folders/window/FlowLayout.h"
#include "folders/window/FolderTreeModel.h"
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
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

// Builds the QString from pointer and length, so the view need not end in a null character.
QString Q(std::u16string_view text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }
std::u16string U(const QString& text) { return text.toStdU16String(); }

// Real message boxes, owned by the window.
class WindowBoxes : public MessageSink {
public:
    // The owner is only the parent of each box, so a box opens centred over the window and is
    // modal to it.
    explicit WindowBoxes(QWidget* owner) : m_owner(owner) {}
    // Maps the Message onto a modal box and blocks until it closes. The switch covers four
    // MessageIcon values; any other leaves the box without an icon. Only the Cancel button gives
    // Cancel; every other way out gives Ok.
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

// The desktop defaults. The constructor copies each one only into a slot that the WindowSetup left
// empty, so a caller can replace any one of them.
WindowDialogs DesktopDialogs()
{
    WindowDialogs dialogs;
    // Returns an empty string when the user cancels, and ChooseFolder then changes nothing.
    dialogs.chooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("Select a folder"), start);
    };
    dialogs.chooseOptionsFile = [](QWidget* owner, const QString& previous) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("Load Options file"), previous);
    };
    dialogs.chooseExportFile = [](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("Export the list"), QString(),
                                            QStringLiteral("JSON Lines (*.jsonl);;CSV (*.csv)"));
    };
    dialogs.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // Only the Yes button gives true; closing the box counts as No.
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

// The order of this table is the order of the actions on the view bar.
constexpr ViewButton kViewButtons[] = {
    {RowCategory::Folder, "Display Folders in Result view"},
    {RowCategory::Identical, "Display Identical files in Result view"},
    {RowCategory::Different, "Display Different files in Result view"},
    {RowCategory::Missing, "Display Missed files in Result view"},
    {RowCategory::Errors, "Display Files with Error in Result view"},
};

// The width is the caption's advance in the button's font plus 10 pixels, so a 60-pixel caption
// gives a 70-pixel button. Auto-default is off so the button never becomes a default button that
// Enter would press.
QPushButton* Button(const char* text, const char* tip, const char* name)
{
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 10);
    button->setToolTip(QString::fromLatin1(tip));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// The combo holds only the recent entries that FillCombo loads from m_state; NoInsert keeps typing
// from adding items. maxLength caps what can be typed.
QComboBox* Field(const char* tip, const char* name, int maxLength)
{
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(static_cast<int>(kRecentEntries));
    combo->lineEdit()->setMaxLength(maxLength);
    // What is typed is what is compared: recent entries are offered in a list under the field,
    // never written into it.
    combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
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

}  // namespace

// Order matters. The sink must exist before m_router takes it. The bridge must exist before the
// worker router and the worker are given it. The widgets must exist before stored state fills
// them. ApplyCommandLine comes last so that folders given on the command line win over stored
// texts.
FolderWindow::FolderWindow(PairComparer& comparer, WindowSetup setup, QWidget* parent)
    : QMainWindow(parent), m_comparer(comparer), m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("Dorvane (64-bit)"));
    setWindowIcon(QIcon(CategoryIcon(RowCategory::Folder)));
    // Without a sink from the caller, the window makes its own WindowBoxes, owned by m_ownBoxes,
    // so m_setup.boxes is never null afterwards.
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
    if (!m_setup.dialogs.chooseExportFile)
        m_setup.dialogs.chooseExportFile = desktop.chooseExportFile;
    if (!m_setup.dialogs.openUrl)
        m_setup.dialogs.openUrl = desktop.openUrl;
    m_router.SetSink(m_setup.boxes);
    m_router.SetConsoleOutput(false);

    m_rows = new RowModel(this);
    m_tree = new FolderTreeModel(this);
    // Three handlers: batches of rows, the end totals, and messages. Worker messages reach the
    // bridge through m_workerRouter and are shown in the same boxes as the window's own.
    m_bridge = new RunBridge([this](std::vector<std::unique_ptr<ResultRow>> rows) { RowsArrived(std::move(rows)); },
                             [this](const FolderTotals& totals) { RunEnded(totals); },
                             [this](const Message& message) { m_setup.boxes->Show(message); }, this);
    m_bridge->SetCountHandler([this](std::int32_t files) { FilesCounted(files); });
    m_workerRouter.SetSink(m_bridge);
    m_workerRouter.SetConsoleOutput(false);
    // m_cancel is shared with the worker; Stop, the destructor, EndOnSignal and closeEvent all
    // raise it.
    m_worker = std::make_unique<ComparisonWorker>(m_comparer, *m_bridge, m_workerRouter, &m_cancel);

    m_quarnel = std::make_unique<QuarnelLink>(m_router);
    // The link's socket path and program folder are replaced only when the setup gives non-empty
    // ones.
    if (!m_setup.quarnelSocket.isEmpty())
        m_quarnel->SetSocketPath(m_setup.quarnelSocket);
    if (!m_setup.programFolder.isEmpty())
        m_quarnel->SetProgramFolder(m_setup.programFolder);

    BuildControls();
    // The shortcuts call slots that use the widgets, so they are added after BuildControls.
    BuildShortcuts();
    // Opens 1024 wide; narrower, the controls wrap onto more lines.
    if (width() < kMinimumWidth)
        resize(kMinimumWidth, std::max(height(), 600));

    // A test window neither listens for option changes nor reads stored state, but it still
    // applies its command line.
    if (!m_setup.testMode) {
        m_listener = new OptionsListener(this);
        connect(m_listener, &OptionsListener::optionsChanged, this, &FolderWindow::OptionsChanged);
        // Listens on the setup's own socket, or on the default peer socket path when that is
        // empty; optionsChanged leads to OptionsChanged.
        m_listener->Listen(m_setup.ownSocket.isEmpty() ? PeerSocketPath(kDorvaneSocketName) : m_setup.ownSocket);
        ApplyStoredState();
    }
    ApplyCommandLine();
}

// The cancel flag is raised before the worker is destroyed, so a run still going sees it.
FolderWindow::~FolderWindow()
{
    m_cancel.Cancel();
    m_worker.reset();
}

// BuildLayout places widgets made by the three calls before it, and ConnectControls connects them,
// so these two come after.
void FolderWindow::BuildControls()
{
    BuildFields();
    BuildViewBar();
    BuildList();
    BuildLayout();
    BuildStatusBar();
    ConnectControls();
}

// The folder fields, the buttons, the check boxes and the name search.
void FolderWindow::BuildFields()
{
    // Each field's length is capped at the limit its own parser uses.
    m_first = Field("Path to the first folder to compare", "firstFolder", static_cast<int>(Path::kMaxLength));
    m_second = Field("Path to the second folder to compare", "secondFolder", static_cast<int>(Path::kMaxLength));
    m_filter = Field("Type a search file filter or select from the drop-down list", "filter",
                     static_cast<int>(FilterList::kMaxTextLength));
    m_exclude = Field("Files and folders to leave out, separated by \";\" (a name ending in \"/\": folders only), "
                      "e.g. .git; build/; *.bak",
                      "exclude", static_cast<int>(ExcludeList::kMaxTextLength));
    m_firstBrowse = Button(">>", "Specify the first folder Ctrl-L", "firstBrowse");
    m_secondBrowse = Button(">>", "Specify the second folder Ctrl-R", "secondBrowse");
    m_compare = Button("Compare F5", "Compare files from both folders F5 (or Enter in a field)", "compare");
    m_stop = Button("Stop", "Stop the comparison, keeping the rows so far Esc", "stop");
    m_quarnelButton = Button("Quarnel F8", "Open XML files in Quarnel F8", "quarnel");
    m_optionsButton = Button("Options F10", "Set comparison Options in Quarnel F10", "options");
    m_findButton = Button("Find", "Find a file by fragment of file name Ctrl-F", "find");
    m_loadOptions = Button("Load Options", "Load options from text file", "loadOptions");
    m_treeButton = Button("Tree", "Show the result as a tree of folders (again: the list)", "tree");
    m_treeButton->setCheckable(true);
    m_exportButton = Button("Export...", "Export the shown rows as CSV or JSON Lines", "export");
    m_subDirs = Check("Include Subdirs", "Include sub-folders", "includeSubDirs");
    // The tooltip and the enabled state are set again by SetOptionsFile once a file is known;
    // until then the box stays disabled.
    m_useOptions = Check("Use Options File", "Use options file ''", "useOptionsFile");
    m_unc = Check("Use Network UNC", "Resolve network mapped drive-based path e.g. H:\\path to UNC \\\\server\\path",
                  "useUnc");
    m_useOptions->setEnabled(false);
    // Stop is enabled only by SetControlsEnabled during a run.
    m_stop->setEnabled(false);
    m_filterLabel = new QLabel(QStringLiteral("Filter:"));
    m_excludeLabel = new QLabel(QStringLiteral("Exclude:"));
    m_viewLabel = new QLabel(QStringLiteral("View:"));
    // Overrides the text-based width that Button gave the two browse buttons.
    for (QPushButton* browse : {m_firstBrowse, m_secondBrowse})
        browse->setFixedWidth(26);
    m_filter->setFixedWidth(86);
    m_exclude->setFixedWidth(120);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("nameSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search names"));
    m_search->setToolTip(QStringLiteral("Show only rows whose path holds this text (as you type)"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedWidth(140);
}

// The tool bar of view filters, one checkable action per category of row.
void FolderWindow::BuildViewBar()
{
    // One checkable action for each entry of kViewButtons, each bound to ToggleView with its
    // category captured by value.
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
        // The name is "view" followed by 256 plus the category's value. ToggleView finds the
        // action by building the same name, so the two must stay in step.
        action->setObjectName(QStringLiteral("view%1").arg(256 + static_cast<int>(button.category)));
        const RowCategory category = button.category;
        connect(action, &QAction::triggered, this, [this, category] { ToggleView(category); });
    }
    m_viewBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Holds the minimum at the hint so the bar is not squeezed inside its fixed-size group.
    m_viewBar->setMinimumWidth(m_viewBar->sizeHint().width());
}

// The list of result rows and its header.
void FolderWindow::BuildList()
{
    // The one view serves both models. For the list it has no root decoration and no expanding;
    // ShowTree turns both on for the tree and off again.
    m_list = new QTreeView;
    m_list->setObjectName(QStringLiteral("results"));
    m_list->setModel(m_rows);
    m_list->setItemDelegate(new RowDelegate(*m_rows, m_list));
    m_list->setUniformRowHeights(true);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_list->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    SizeListColumns();
    // A double-click compares the current row as a pair.
    connect(m_list, &QTreeView::doubleClicked, this, [this] { OpenInQuarnel(); });
    connect(m_list, &QTreeView::customContextMenuRequested, this, &FolderWindow::ShowRowMenu);
    connect(header, &QHeaderView::sectionClicked, this, &FolderWindow::HeaderClicked);
    // The last column stretches with the window: only the user's own changes count.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (isVisible() && column != kColumnCount - 1)
            m_widthsChanged = true;
    });
}

// The list in bold, its size and time columns wide enough for their values and captions.
void FolderWindow::SizeListColumns()
{
    QHeaderView* header = m_list->header();
    QFont bold = m_list->font();
    bold.setWeight(QFont::Bold);
    m_list->setFont(bold);
    // Wide enough for a time and for the captions in this font.
    const QFontMetrics metrics(bold);
    header->resizeSection(kNameColumn, 360);
    for (int column : {kFirstSizeColumn, kSecondSizeColumn})
        header->resizeSection(column, std::max(metrics.horizontalAdvance(QStringLiteral("0000000000")),
                                               header->fontMetrics().horizontalAdvance(ColumnTitle(column))) + 14);
    for (int column : {kFirstTimeColumn, kSecondTimeColumn})
        header->resizeSection(column, metrics.horizontalAdvance(QStringLiteral("2026-12-14 00:00:00")) + 14);
}

// The folder fields above the control area, the roots line and the list below.
void FolderWindow::BuildLayout()
{
    // Hidden until Compare shows the two prepared folders in it.
    m_roots = new QLabel;
    m_roots->setObjectName(QStringLiteral("roots"));
    m_roots->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_roots->setVisible(false);

    // A vertical stack: the folder row, the wrapping control area, the roots line, and the list.
    // The list has stretch 1, so it takes all the extra height.
    auto* central = new QWidget;
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(1, 1, 1, 0);
    rows->setSpacing(2);
    auto* folders = new QHBoxLayout;
    folders->setSpacing(0);
    // Both fields have stretch 1 and share the width equally; the browse buttons keep their fixed
    // width.
    folders->addWidget(m_first, 1);
    folders->addWidget(m_firstBrowse);
    folders->addSpacing(3);
    folders->addWidget(m_second, 1);
    folders->addWidget(m_secondBrowse);
    rows->addLayout(folders);
    m_controlRow = BuildControlArea();
    rows->addWidget(m_controlRow);
    rows->addWidget(m_roots);
    rows->addWidget(m_list, 1);
    setCentralWidget(central);
}

void FolderWindow::BuildStatusBar()
{
    // A fixed 60-pixel hint; the totals field takes the rest of the bar.
    auto* hint = new QLabel(QStringLiteral(" F1 - Help"));
    hint->setFixedWidth(60);
    m_status = new TotalsField;
    m_status->setObjectName(QStringLiteral("runStatus"));
    statusBar()->addWidget(hint);
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(true);
}

void FolderWindow::ConnectControls()
{
    connect(m_compare, &QPushButton::clicked, this, &FolderWindow::Compare);
    connect(m_stop, &QPushButton::clicked, this, &FolderWindow::Stop);
    connect(m_quarnelButton, &QPushButton::clicked, this, &FolderWindow::OpenInQuarnel);
    connect(m_optionsButton, &QPushButton::clicked, this, &FolderWindow::OpenOptions);
    connect(m_findButton, &QPushButton::clicked, this, &FolderWindow::OpenFind);
    connect(m_firstBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(Side::First); });
    connect(m_secondBrowse, &QPushButton::clicked, this, [this] { ChooseFolder(Side::Second); });
    connect(m_loadOptions, &QPushButton::clicked, this, &FolderWindow::LoadOptions);
    connect(m_treeButton, &QPushButton::toggled, this, &FolderWindow::ShowTree);
    connect(m_exportButton, &QPushButton::clicked, this, &FolderWindow::Export);
    // Each keystroke refilters the list at once. The tree is rebuilt too, because it shows files
    // through the same Shows test.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_rows->SetNameSearch(U(text));
        if (m_treeShown)
            RebuildTree();
    });
    // Check box changes go into m_state at once; SaveState reads both boxes again before writing.
    connect(m_subDirs, &QCheckBox::toggled, this, [this](bool on) { m_state.includeSubDirs = on; });
    connect(m_unc, &QCheckBox::toggled, this, [this](bool on) { m_state.useUnc = on; });
    // Enter in a field starts the comparison with the text as typed.
    for (QComboBox* field : {m_first, m_second, m_filter, m_exclude})
        field->lineEdit()->installEventFilter(this);
}

// The controls below the folder fields, in groups that wrap onto new lines in a narrow window.
QWidget* FolderWindow::BuildControlArea()
{
    // Each group is a fixed-size box, so FlowLayout moves its widgets as one unit onto the next
    // line; spacing defaults to 2.
    const auto group = [](std::initializer_list<QWidget*> widgets, int spacing = 2) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        for (QWidget* w : widgets)
            layout->addWidget(w);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        return box;
    };
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("controls"));
    auto* flow = new FlowLayout(area, 8);
    flow->addWidget(group({m_compare, m_stop, m_quarnelButton, m_optionsButton, m_findButton}));
    flow->addWidget(group({m_subDirs, m_filterLabel, m_filter}, 4));
    flow->addWidget(group({m_excludeLabel, m_exclude}, 4));
    flow->addWidget(group({m_useOptions, m_loadOptions, m_unc}, 4));
    flow->addWidget(group({m_search, m_treeButton, m_exportButton}, 4));
    flow->addWidget(group({m_viewLabel, m_viewBar}, 2));
    // Height-for-width lets the area grow taller as its groups wrap in a narrow window.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    area->setSizePolicy(policy);
    return area;
}

// Shortcuts work anywhere in the window. SetControlsEnabled turns the locked ones off during a
// run; F1 and Esc stay live, so Esc can still stop a run.
void FolderWindow::BuildShortcuts()
{
    // A locked shortcut does nothing while a comparison runs.
    enum class DuringRun { Allowed, Locked };
    // The slot is taken as auto, so each lambda can be passed straight to connect.
    const auto add = [this](QKeySequence keys, auto slot, DuringRun duringRun) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        if (duringRun == DuringRun::Locked)
            m_runLockedActions.push_back(action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_L), [this] { ChooseFolder(Side::First); }, DuringRun::Locked);
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ChooseFolder(Side::Second); }, DuringRun::Locked);
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { OpenFind(); }, DuringRun::Locked);
    add(QKeySequence(Qt::Key_F5), [this] { Compare(); }, DuringRun::Locked);
    add(QKeySequence(Qt::Key_F8), [this] { OpenInQuarnel(); }, DuringRun::Locked);
    add(QKeySequence(Qt::Key_F10), [this] { OpenOptions(); }, DuringRun::Locked);
    add(QKeySequence(Qt::Key_F1), [this] { Help(); }, DuringRun::Allowed);
    add(QKeySequence(Qt::Key_Escape), [this] { Stop(); }, DuringRun::Allowed);
}

// Without a store, m_state keeps its defaults. The two filter entries are added on every start, so
// the filter list always offers them.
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
    FillCombo(*m_exclude, RecentField::Exclude);
    // Widths are a comma list, and SkipEmptyParts removes empty items. For example "360,,90"
    // becomes two items, so 90 sizes column 1, not column 2. An item that toInt cannot read gives
    // 0 and is skipped. Each width is capped at 4000, and items past kColumnCount are ignored.
    const QStringList widths = Q(m_state.columnWidths).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int column = 0; column < widths.size() && column < kColumnCount; ++column)
        if (const int width = widths[column].toInt(); width > 0)
            m_list->header()->resizeSection(column, std::min(width, 4000));
    const auto& texts = m_state.texts;
    // Texts 0 to 3 are the first folder, second folder, filter and exclude fields. A stored folder
    // is used only when the command line gave none for that side.
    if (texts[0] && m_setup.commandLine.firstFolder.empty())
        m_first->setEditText(Q(*texts[0]));
    if (texts[1] && m_setup.commandLine.secondFolder.empty())
        m_second->setEditText(Q(*texts[1]));
    if (texts[2])
        m_filter->setEditText(Q(*texts[2]));
    if (texts[3])
        m_exclude->setEditText(Q(*texts[3]));
}

// The options file is set first, so an immediate Compare uses it. startAtOnce queues Compare on a
// zero timer, so it runs once the event loop starts, after construction has finished.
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

// clear() would drop the typed text, so the text is saved first and put back after the recent
// entries are reloaded.
void FolderWindow::FillCombo(QComboBox& combo, RecentField field)
{
    const QString text = combo.currentText();
    combo.clear();
    for (const std::u16string& entry : m_state.List(field).entries)
        combo.addItem(Q(entry));
    combo.setEditText(text);
}

// The Stop button is enabled only when the controls are locked and m_running is already true, so
// callers must set m_running first. The options check box also needs a known file. The locked
// shortcuts and the find dialog follow the controls.
void FolderWindow::SetControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_second, m_firstBrowse, m_secondBrowse, m_compare,
                                                      m_quarnelButton, m_findButton, m_optionsButton, m_subDirs,
                                                      m_filterLabel, m_filter, m_unc, m_loadOptions, m_viewLabel,
                                                      m_viewBar, m_excludeLabel, m_exclude, m_treeButton,
                                                      m_exportButton})
        w->setEnabled(enabled);
    m_stop->setEnabled(!enabled && m_running);
    m_useOptions->setEnabled(enabled && m_optionsFile.has_value());
    for (QAction* action : m_runLockedActions)
        action->setEnabled(enabled);
    if (m_find)
        m_find->setEnabled(enabled);
}

// A second call during a run does nothing. If PrepareComparison refuses, nothing in the window has
// changed yet.
void FolderWindow::Compare()
{
    if (m_running)
        return;
    ComparisonInputs inputs;
    inputs.firstFolder = U(m_first->currentText());
    inputs.secondFolder = U(m_second->currentText());
    // The filter text is cut to the parser's limit even when longer text reached the field.
    inputs.filterText = U(m_filter->currentText().left(static_cast<int>(FilterList::kMaxTextLength)));
    inputs.includeSubDirs = m_subDirs->isChecked();
    inputs.useUnc = m_unc->isChecked();
    // The options file is passed only when the box is checked and a file is known.
    if (m_useOptions->isChecked() && m_optionsFile)
        inputs.optionsFile = m_optionsFile;
    PreparedRun run;
    if (PrepareComparison(inputs, m_router, run) != StartRefusal::None)
        return;
    // The exclude text is cut to its limit and parsed here. This same cut text is what gets
    // recorded and stored.
    const std::u16string excludeText = U(m_exclude->currentText().left(static_cast<int>(ExcludeList::kMaxTextLength)));
    run.settings.excludes = ExcludeList::FromText(excludeText);
    run.settings.listOneSidedFolders = true;
    run.settings.countFirst = true;
    // Shows the folders as PrepareComparison prepared them, not the raw field text.
    m_roots->setText(QStringLiteral("First: %1    Second: %2").arg(Q(DisplayPath(run.left->Folder())),
                                                                    Q(DisplayPath(run.right->Folder()))));
    m_roots->setVisible(true);

    // The recent lists record the prepared folders; FillCombo keeps the typed text in the fields.
    m_state.List(RecentField::FirstFolder).Add(run.left->Folder());
    m_state.List(RecentField::SecondFolder).Add(run.right->Folder());
    FillCombo(*m_first, RecentField::FirstFolder);
    FillCombo(*m_second, RecentField::SecondFolder);
    m_status->SetText(QStringLiteral("Comparing..."));
    // An empty filter or exclude text is never added to the recent lists.
    if (!inputs.filterText.empty()) {
        m_state.List(RecentField::Filter).Add(inputs.filterText);
        FillCombo(*m_filter, RecentField::Filter);
    }
    if (!excludeText.empty()) {
        m_state.List(RecentField::Exclude).Add(excludeText);
        FillCombo(*m_exclude, RecentField::Exclude);
    }
    // m_running must be true before SetControlsEnabled so that Stop comes on. m_expected -1 means
    // no total yet, so ShowProgress shows only the count. The cancel flag is reset so an earlier
    // Stop does not end this run.
    m_running = true;
    m_progress = {};
    m_expected = -1;
    m_runStartMs = QDateTime::currentMSecsSinceEpoch();
    m_cancel.Reset();
    // Unchecking the button emits toggled, which runs ShowTree(false) and puts the list model back
    // before the rows are cleared.
    if (m_treeShown)
        m_treeButton->setChecked(false);
    SetControlsEnabled(false);
    // Clears the find highlight and empties the list before the worker starts, so the new rows are
    // appended to an empty model.
    ForgetSearch();
    m_rows->Clear();
    m_worker->Start(std::move(run.settings), std::move(run.left), std::move(run.right));
    // The field texts are written when the run starts, not only when the window closes.
    if (!m_setup.testMode && m_setup.store)
        WriteFieldTexts(*m_setup.store, U(m_first->currentText()), U(m_second->currentText()),
                        U(m_filter->currentText()), excludeText);
}

// Each row's result is counted before the rows are moved into the model, because after the move
// the vector no longer owns them.
void FolderWindow::RowsArrived(std::vector<std::unique_ptr<ResultRow>> rows)
{
    for (const auto& row : rows)
        m_progress.Count(row->result);
    m_rows->Append(std::move(rows));
    if (m_running)
        ShowProgress();
}

void FolderWindow::FilesCounted(std::int32_t files)
{
    m_expected = files;
    ShowProgress();
}

// The time left is the pace so far times the files to go. For example, 10 s elapsed with 200 of
// 1000 files done gives 10 / 200 × 800 = 40 s. When done reaches the total the estimate is 0, and
// with nothing done it is −1.
void FolderWindow::ShowProgress()
{
    m_status->SetProgress(m_progress.Total());
    if (m_expected < 0)
        return;
    // The time left from the pace so far (the listing walk's time included, which is small).
    const double elapsed = static_cast<double>(QDateTime::currentMSecsSinceEpoch() - m_runStartMs) / 1000.0;
    const std::int32_t done = m_progress.Total();
    const double left = done > 0 && m_expected > done ? elapsed / done * (m_expected - done) : done > 0 ? 0.0 : -1.0;
    m_status->SetExpected(m_expected, left);
}

// Only raises the flag. The run ends through RunEnded, and the rows found so far stay.
void FolderWindow::Stop()
{
    if (m_running)
        m_cancel.Cancel();
}

// Waits for the worker to finish before clearing m_running, so a new Compare never starts it again
// while it is busy. Rows arrived in walk order, so a chosen sort is applied once more.
// m_resultsPresent lets AskCompareAgain ask from now on.
void FolderWindow::RunEnded(const FolderTotals& totals)
{
    m_worker->Wait();
    m_running = false;
    SetControlsEnabled(true);
    if (m_rows->SortColumn() >= 0)
        m_rows->SortAgain();
    m_status->SetTotals(totals);
    if (m_cancel.Cancelled())
        m_status->SetStopped(true);
    m_resultsPresent = true;
    emit runFinished();
}

void FolderWindow::ToggleView(RowCategory category)
{
    if (m_running)
        return;
    SetControlsEnabled(false);
    // The category's value is used as its bit, and the mask is flipped with XOR. For example, mask
    // 0 with bit 4 gives mask 4. The action shows checked only while its bit is clear.
    const auto bit = static_cast<std::uint32_t>(category);
    const std::uint32_t mask = m_rows->ViewMask() ^ bit;
    for (QAction* action : m_viewBar->actions())
        if (action->objectName() == QStringLiteral("view%1").arg(256 + static_cast<int>(bit)))
            action->setChecked((mask & bit) == 0);
    m_rows->SetViewMask(mask);
    if (m_treeShown)
        RebuildTree();
    SetControlsEnabled(true);
    // Repaints the view so rows drawn under the old mask are redrawn.
    m_list->viewport()->update();
}

// Needs a file row that is not missing; folder rows and missing rows do nothing. The options file
// is passed only while its box is checked.
void FolderWindow::OpenInQuarnel()
{
    if (m_running)
        return;
    const ResultRow* row = CurrentRow();
    if (!row || row->IsFolderRow() || row->result == kMissingResult)
        return;
    m_quarnel->OpenPair(row->Left(), row->Right(),
                        m_useOptions->isChecked() ? m_optionsFile : std::optional<std::u16string>());
}

void FolderWindow::OpenOptions()
{
    if (!m_running)
        m_quarnel->OpenOptionsDialog();
}

// Does nothing when the list has no rows. The dialog is made once and reused; closing it clears
// the highlight through ForgetSearch.
void FolderWindow::OpenFind()
{
    if (m_running || m_rows->rowCount() == 0)
        return;
    if (m_treeShown)
        m_treeButton->setChecked(false);  // the search steps through the list
    if (!m_find) {
        m_find = new FindDialog(this);
        connect(m_find, &FindDialog::findNext, this, &FolderWindow::FindNext);
        connect(m_find, &QDialog::finished, this, &FolderWindow::ForgetSearch);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

// The search starts from the current row, or from −1 when there is none, and also gets the last
// match. The callback gives FindNextRow the first or second path of a row. A hit stores its row,
// both match positions and the text length for highlighting, then selects the row and scrolls to
// it.
void FolderWindow::FindNext()
{
    if (m_running || !m_find)
        return;
    SearchRequest request;
    request.text = U(m_find->Text());
    request.down = m_find->Down();
    request.wrap = m_find->Wrap();
    const QModelIndex current = m_list->currentIndex();
    request.selected = current.isValid() ? current.row() : -1;
    request.lastFound = m_rows->LastMatch().row;
    const auto hit = FindNextRow(request, m_rows->rowCount(), [this](int row, Side side) {
        const ResultRow* r = m_rows->Row(row);
        return side == Side::First ? r->Left() : r->Right();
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

// The dialog opens at the typed text if it names an existing folder. Otherwise it opens at this
// side's last choice, or at the last folder browsed on either side. A cancelled dialog changes
// nothing.
void FolderWindow::ChooseFolder(Side which)
{
    const bool first = which == Side::First;
    if (m_running)
        return;
    std::u16string& side = first ? m_state.leftFolder : m_state.rightFolder;
    // The dialog opens at the folder typed in the field when there is one.
    const QString typed = (first ? m_first : m_second)->currentText().trimmed();
    const QString start = !typed.isEmpty() && QFileInfo(typed).isDir() ? QDir(typed).absolutePath()
                                                                       : Q(side.empty() ? m_lastBrowsed : side);
    const QString chosen = m_setup.dialogs.chooseFolder(this, start);
    if (chosen.isEmpty())
        return;
    side = U(chosen);
    m_lastBrowsed = side;
    (first ? m_first : m_second)->setEditText(chosen);
    AskCompareAgain();
}

// Asks only while a finished run's results stand. m_asking stops a second question while the first
// one's modal loop runs, since listener notices can arrive meanwhile. Answering No clears
// m_resultsPresent, so later changes stay silent until the next run ends.
void FolderWindow::AskCompareAgain()
{
    // One question at a time: notices that arrive while it is open are answered by it.
    if (!m_resultsPresent || m_running || m_asking)
        return;
    m_asking = true;
    const bool again = m_setup.dialogs.askCompareAgain(this);
    m_asking = false;
    if (again)
        Compare();
    else
        m_resultsPresent = false;
}

void FolderWindow::OptionsChanged()
{
    if (!m_running)
        AskCompareAgain();
}

// The dialog starts at the current options file, or at the dialog's default when none is set.
void FolderWindow::LoadOptions()
{
    if (m_running)
        return;
    const QString chosen = m_setup.dialogs.chooseOptionsFile(this, m_optionsFile ? Q(*m_optionsFile) : QString());
    if (chosen.isEmpty())
        return;
    SetOptionsFile(U(chosen));
}

// Also called from ApplyCommandLine during construction. Setting a file checks the box and enables
// it unless a run is going.
void FolderWindow::SetOptionsFile(const std::u16string& path)
{
    m_optionsFile = path;
    m_useOptions->setToolTip(QStringLiteral("Use options file '%1'").arg(Q(path)));
    m_useOptions->setChecked(true);
    m_useOptions->setEnabled(!m_running);
}

void FolderWindow::Help() { RequestHelpTopic(this, kDorvaneHelpTopic); }

// Both EndOnSignal and closeEvent come here, and EndOnSignal's close() leads to closeEvent, so
// m_saved makes the second call return at once. Widths are replaced only after the user resized a
// column; otherwise the stored string is kept.
void FolderWindow::SaveState()
{
    if (m_saved || m_setup.testMode || !m_setup.store)
        return;
    m_saved = true;
    m_state.includeSubDirs = m_subDirs->isChecked();
    m_state.useUnc = m_unc->isChecked();
    if (m_widthsChanged) {
        QStringList widths;
        for (int column = 0; column < kColumnCount; ++column)
            widths << QString::number(m_list->header()->sectionSize(column));
        m_state.columnWidths = U(widths.join(QLatin1Char(',')));
    }
    WriteWindowState(*m_setup.store, m_state);
}

// Clicks on one column cycle through ascending, descending and back to walk order (column −1). A
// click on another column starts it ascending. Sorting is refused in the tree and during a run.
void FolderWindow::HeaderClicked(int column)
{
    if (m_treeShown || m_running)
        return;
    // Ascending, descending, then the walk's order again.
    int sortColumn = column;
    Qt::SortOrder order = Qt::AscendingOrder;
    if (m_rows->SortColumn() == column) {
        if (m_rows->SortOrder() == Qt::AscendingOrder)
            order = Qt::DescendingOrder;
        else
            sortColumn = -1;
    }
    ForgetSearch();
    m_rows->sort(sortColumn, order);
    QHeaderView* header = m_list->header();
    header->setSortIndicatorShown(sortColumn >= 0);
    if (sortColumn >= 0)
        header->setSortIndicator(sortColumn, order);
}

// setChecked emits toggled, which calls this again; the first check makes that call return. A
// refused request during a run unchecks the button, and that call returns too, because m_treeShown
// is still false.
void FolderWindow::ShowTree(bool on)
{
    if (on == m_treeShown)
        return;
    if (on && m_running) {
        m_treeButton->setChecked(false);
        return;
    }
    m_treeShown = on;
    if (m_treeButton->isChecked() != on)
        m_treeButton->setChecked(on);
    if (on) {
        // Find works on list rows, so its dialog closes. The tree is built before the view takes
        // it, and only the top level is opened.
        if (m_find)
            m_find->close();
        RebuildTree();
        m_list->setModel(m_tree);
        m_list->setRootIsDecorated(true);
        m_list->setItemsExpandable(true);
        m_list->header()->setSortIndicatorShown(false);
        m_list->expandToDepth(0);
    } else {
        m_list->setModel(m_rows);
        m_list->setRootIsDecorated(false);
        m_list->setItemsExpandable(false);
        // The tree is emptied, and the header's sort indicator is restored from the list model's
        // own sort.
        m_tree->Clear();
        const int column = m_rows->SortColumn();
        m_list->header()->setSortIndicatorShown(column >= 0);
        if (column >= 0)
            m_list->header()->setSortIndicator(column, m_rows->SortOrder());
    }
}

// Gives the tree every row of the run together with the list's Shows test. Folder counts then
// cover all rows, while only the files the list would show appear.
void FolderWindow::RebuildTree()
{
    m_tree->Build(m_rows->AllRows(), [this](const ResultRow& row) { return m_rows->Shows(row); });
    if (m_treeShown)
        m_list->expandToDepth(0);
}

// Falls back to the first selected index. The row pointer is read as a quintptr from kRowRole of
// column 0. Both models use the same role number, and a folder node in the tree gives null.
const ResultRow* FolderWindow::CurrentRow() const
{
    QModelIndex current = m_list->currentIndex();
    if (!current.isValid()) {
        const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
        if (selected.isEmpty())
            return nullptr;
        current = selected.front();
    }
    return reinterpret_cast<const ResultRow*>(current.siblingAtColumn(0).data(RowModel::kRowRole).value<quintptr>());
}

// Exports the rows the list model shows, in its current order. A name ending in ".csv" in any case
// gives CSV; any other name, including none at all, gives JSON Lines. A failure is reported
// through m_router, and the result says whether the export worked.
bool FolderWindow::ExportTo(const QString& path)
{
    std::vector<const ResultRow*> rows;
    for (int i = 0; i < m_rows->rowCount(); ++i)
        rows.push_back(m_rows->Row(i));
    const ExportFormat format =
        path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? ExportFormat::Csv : ExportFormat::JsonLines;
    const IoResult result = ExportRows(NativeFromPath(U(path)), rows, format);
    if (!result.Ok())
        ShowSystemError(m_router, u"Export", U(path), result.error);
    return result.Ok();
}

void FolderWindow::Export()
{
    if (m_running)
        return;
    const QString path = m_setup.dialogs.chooseExportFile(this);
    if (!path.isEmpty())
        ExportTo(path);
}

// The actions have this window as parent, and the caller deletes them. Paths are copied into the
// lambdas, so they do not depend on the row.
QList<QAction*> FolderWindow::RowActions()
{
    QList<QAction*> actions;
    const ResultRow* row = CurrentRow();
    if (!row || m_running)
        return actions;
    const auto add = [&](const QString& text, bool enabled, auto slot) {
        auto* action = new QAction(text, this);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, slot);
        actions << action;
    };
    const bool pair = !row->IsFolderRow() && row->result != kMissingResult;
    const bool folder = row->IsFolderRow();
    const std::u16string left(row->Left()), right(row->Right());
    add(QStringLiteral("Compare in Quarnel"), pair, [this] { OpenInQuarnel(); });
    add(folder ? QStringLiteral("Open first folder") : QStringLiteral("Open first file"), !left.empty(),
        [this, left, folder] { OpenPath(left, folder); });
    add(folder ? QStringLiteral("Open second folder") : QStringLiteral("Open second file"), !right.empty(),
        [this, right, folder] { OpenPath(right, folder); });
    // Cuts the path after its last '/', so "a/b/c.xml" opens "a/b/". With no '/' at all, npos + 1
    // wraps to 0 and the path becomes empty.
    add(QStringLiteral("Open containing folder (first)"), !left.empty() && !folder, [this, left] {
        OpenPath(left.substr(0, left.rfind(u'/') + 1), true);
    });
    add(QStringLiteral("Open containing folder (second)"), !right.empty() && !folder, [this, right] {
        OpenPath(right.substr(0, right.rfind(u'/') + 1), true);
    });
    add(QStringLiteral("Copy paths"), true, [this] { CopyPaths(); });
    return actions;
}

// The clicked row becomes current first, because RowActions and the action slots read it through
// CurrentRow. The actions are deleted once the modal menu returns.
void FolderWindow::ShowRowMenu(const QPoint& position)
{
    const QModelIndex index = m_list->indexAt(position);
    if (!index.isValid())
        return;
    m_list->setCurrentIndex(index);
    const QList<QAction*> actions = RowActions();
    if (actions.isEmpty())
        return;
    QMenu menu(this);
    menu.addActions(actions);
    menu.exec(m_list->viewport()->mapToGlobal(position));
    qDeleteAll(actions);
}

// A file must exist as a regular file, or an ENOENT error is shown. A folder path is passed on
// without any check.
void FolderWindow::OpenPath(std::u16string_view path, bool folder)
{
    const QString text = Q(path);
    if (!folder && !QFileInfo(text).isFile()) {
        ShowSystemError(m_router, u"Open", path, ENOENT);
        return;
    }
    m_setup.dialogs.openUrl(QUrl::fromLocalFile(text));
}

// Copies one line for each non-empty path, so a one-sided row gives a single line.
void FolderWindow::CopyPaths()
{
    const ResultRow* row = CurrentRow();
    if (!row)
        return;
    QStringList lines;
    for (std::u16string_view path : {row->Left(), row->Right()})
        if (!path.empty())
            lines << Q(path);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// Only a plain Return or Enter starts a comparison, and the event is consumed. Keys with modifiers
// go on to the base filter.
bool FolderWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            Compare();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Stops the worker and saves state before anything closes. Each modal widget is closed in turn,
// and the loop ends if one stays open, so it cannot spin. close() then runs closeEvent, whose
// cancel, wait and save find everything already done.
void FolderWindow::EndOnSignal()
{
    m_cancel.Cancel();
    m_worker->Wait();
    SaveState();
    // Open boxes and dialogs end first, so no nested event loop keeps the program.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    close();
}

// The flag is raised before the wait so the worker can end, and state is saved only after it has
// stopped. The find dialog is a separate window, so it is closed here too.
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
