/*
 * Builds and runs the main window. The constructor reads the store through ShellSession, then
 * builds panes, actions, menus, tool bars and status bar in that order, because each later step
 * looks up what an earlier one made (menus take actions from m_actions, the context menu reuses
 * submenus). DocumentFlow, made once panes and combos exist, drives loads and compares and calls
 * back through SetBusy, LoadStarting and the status methods; UpdateCommands derives all enabling
 * from busy, loaded, compared and selection state. Closing waits for DocumentFlow to go idle, then
 * WriteOnExit stores recent lists, settings and colors once.
 */
#include "visual/shell/MainWindow.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"
#include "settings/Settings.h"
#include "settings/store/StoreSettings.h"
#include "visual/help/Help.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/CommandTable.h"
#include "visual/shell/Features.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/FileCombo.h"
#include "visual/shell/FileFilters.h"
#include "visual/shell/QtMessageSink.h"
#include "visual/shell/RemoteServer.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/StatusField.h"
#include "visual/shell/TemporaryFiles.h"
#include "visual/shell/ToolBarImages.h"
#include "visual/shell/WindowPlacement.h"
#include "visual/shell/WindowTitle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace velmark {
namespace {

// Pixel widths of a position field: it asks for 120 and may shrink to 48.
constexpr int kPositionWidth = 120;
constexpr int kPositionMinWidth = 48;

// A field of the status bar that asks for its usual width and gives way in a narrow window.
class FieldLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override { return {kPositionWidth, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {kPositionMinWidth, QLabel::minimumSizeHint().height()}; }
};

// Any mode other than the two named ones is shown as Normal.
QString ViewModeLabel(uint32_t mode)
{
    switch (mode) {
    case VisualSettings::kViewDifferences:
        return QStringLiteral("View: Differences");
    case VisualSettings::kViewSimilarities:
        return QStringLiteral("View: Similarities");
    default:
        return QStringLiteral("View: Normal");
    }
}

// Starts from the system fixed-pitch font and overrides only the stored fields that are set: an
// empty face name or a zero height or weight keeps the system value. A negative height is used by
// its magnitude (-13 gives 13 pixels); the weight is clamped to 1..1000 before the cast.
QFont FontOf(const LogicalFont& stored)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!stored.FaceName.empty())
        font.setFamily(QString::fromStdU16String(stored.FaceName));
    if (stored.Height != 0)
        font.setPixelSize(stored.Height < 0 ? -stored.Height : stored.Height);
    if (stored.Weight != 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(stored.Weight, 1, 1000)));
    font.setItalic(stored.Italic != 0);
    font.setUnderline(stored.Underline != 0);
    return font;
}

}  // namespace

MainWindow::MainWindow(const ShellSetup& setup, QWidget* parent)
    : QMainWindow(parent), m_askOpenFile(setup.askOpenFile)
{
    // Without a sink from the caller the window shows its own Qt boxes, with a help handler for
    // their help topics.
    if (!setup.boxes) {
        m_qtBoxes = std::make_unique<QtMessageSink>(this);
        m_qtBoxes->SetHelpHandler([](const QString& topic, QWidget* box) { ShowHelpTopic(topic, box); });
    }
    MessageSink& boxes = setup.boxes ? *setup.boxes : *m_qtBoxes;
    TemporaryFiles::DeleteTemporaryFiles();
    // An empty store folder means the store's default folder.
    m_session = std::make_unique<ShellSession>(
        boxes, setup.storeFolder.empty() ? FileStore::DefaultFolder() : setup.storeFolder);
    // The store is read before anything is built, since the pane colors, tree font, view mode,
    // split and file filter all come from it.
    m_session->ReadStore();
    m_fileFilter = BuildFileFilter(ReadFilters(m_session->store));
    setWindowTitle(QString::fromStdU16String(kMainTitle));
    BuildPanes();
    BuildActions();
    BuildMenus();
    BuildToolBars();
    BuildStatusBar();
    // Made after panes and tool bars, as it takes the panes and the window, whose combos it loads
    // from.
    m_flow = std::make_unique<DocumentFlow>(*m_session, *m_panes, *this);
    for (int side = 0; side < 2; ++side) {
        m_combos[side]->SetEntries(ReadRecentFiles(m_session->store, side == 0 ? RecentList::Left : RecentList::Right));
        // The lists are filled but the edit text is cleared, so no name shows at start.
        m_combos[side]->SetText(QString());
    }
    // closeEvent sets m_closePending while a job runs; when the flow reports idle, close() runs
    // again and this time passes the Idle check.
    connect(m_flow.get(), &DocumentFlow::idle, this, [this] {
        if (m_closePending)
            close();
    });
    // The remote server exists only when asked for; an empty socket path means its default path.
    if (setup.listen) {
        m_server = new RemoteServer(this);
        connect(m_server, &RemoteServer::requestReceived, this, &MainWindow::OnRemoteRequest);
        m_server->Listen(setup.socketPath.isEmpty() ? RemoteServer::DefaultPath() : setup.socketPath);
    }
    // Features come last, so every action, submenu and pane they attach to already exists; the
    // difference views follow the element window.
    InstallNavigation(*this);
    InstallDialogs(*this);
    InstallElementWindow(*this);
    InstallHelpAndTools(*this);
    InstallDifferenceViews(*this);
    // Applies the enabling once every feature has connected to commandsUpdated.
    UpdateCommands();
}

MainWindow::~MainWindow()
{
    // The flow is shut down before any pane goes, since its worker may still use the documents the
    // panes show.
    m_flow->Shutdown();
    m_flow.reset();
    // The panes belong to TreePanes, not to the splitter, and refer to the session: they go first.
    for (int side = 0; side < 2; ++side) {
        // The filter is removed and the pointer cleared so eventFilter no longer matches this
        // viewport.
        m_panes->Pane(side).viewport()->removeEventFilter(this);
        m_viewports[side] = nullptr;
        m_panes->Pane(side).setParent(nullptr);
    }
    m_panes.reset();
}

void MainWindow::BuildPanes()
{
    ShellSession& s = *m_session;
    // The panes hold pointers into the session, so the session must outlive them (the destructor
    // frees the panes while it still exists).
    m_panes = std::make_unique<TreePanes>(PaneEnvironment{&s.options, &s.rules, &s.comparison, &s.visual});
    m_panes->SetPaneColors(s.colors);
    if (s.treeFont)
        m_panes->SetTreeFont(FontOf(*s.treeFont));
    m_splitter = new QSplitter(this);
    m_splitter->setChildrenCollapsible(false);
    for (int side = 0; side < 2; ++side) {
        XMLTreeView& pane = m_panes->Pane(side);
        m_splitter->addWidget(&pane);
        m_viewports[side] = pane.viewport();
        m_viewports[side]->setAcceptDrops(true);
        // Drops on a pane arrive at this window's eventFilter and go to HandleDrop.
        m_viewports[side]->installEventFilter(this);
    }
    setCentralWidget(m_splitter);
    connect(m_panes.get(), &TreePanes::nodeSelected, this,
            [this](XMLTreeView* pane, XMLNode* node, XMLTreeView*) { OnNodeSelected(pane, node); });
    connect(m_panes.get(), &TreePanes::positionChanged, this, [this](int side, const QString& text) {
        // The position labels are made later in BuildStatusBar; until then the text is dropped.
        if (m_positions[side])
            m_positions[side]->setText(text);
    });
    connect(m_panes.get(), &TreePanes::statusMessage, this, &MainWindow::SetStatus);
    connect(m_panes.get(), &TreePanes::contextMenuRequested, this,
            [this](XMLTreeView*, XMLNode* node, const QPoint& at) { OpenContextMenu(node, at); });
    // Actions do not exist yet, so this only orients the splitter; BuildActions calls it again to
    // set the split commands' enabling.
    ApplySplit();
}

// Each action is added to the window so its shortcut works without a menu, and is kept under its
// id; a second action with the same id replaces the map entry.
QAction* MainWindow::AddAction(int id, const QString& text, const QKeySequence& key, std::function<void()> run)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    if (!key.isEmpty())
        action->setShortcut(key);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    addAction(action);
    m_actions[id] = action;
    return action;
}

void MainWindow::OnCommand(int id, std::function<void()> run)
{
    // at() throws for an id BuildActions did not register; one command may get several handlers,
    // each run on trigger.
    connect(m_actions.at(id), &QAction::triggered, this, [run = std::move(run)] { run(); });
}

void MainWindow::BuildActions()
{
    using namespace cmd;
    for (const CommandSpec& c : Commands()) {
        QAction* action = AddAction(c.id, QString::fromUtf8(c.text),
                                    c.key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(c.key), {});
        if (*c.toolTip)
            action->setToolTip(QString::fromUtf8(c.toolTip));
        action->setEnabled(!c.startGrey);
    }
    OnCommand(kOpenFirst, [this] { m_flow->OpenFile(0); });
    OnCommand(kOpenSecond, [this] { m_flow->OpenFile(1); });
    OnCommand(kReloadFiles, [this] { m_flow->ReloadCommand(); });
    OnCommand(kExit, [this] { close(); });
    OnCommand(kCompareFiles, [this] { m_flow->CompareFilesCommand(); });
    OnCommand(kCompareElements, [this] { m_flow->CompareElementsCommand(); });
    OnCommand(kExpandNodes, [this] { m_panes->ExpandSubtree(true); });
    OnCommand(kCollapseNodes, [this] { m_panes->ExpandSubtree(false); });
    // The group is exclusive, so checking one view mode unchecks the others.
    auto* views = new QActionGroup(this);
    for (int id : {kViewNormal, kViewDifferences, kViewSimilarities}) {
        QAction* action = m_actions[id];
        OnCommand(id, [this, id] { SetViewMode(id); });
        action->setCheckable(true);
        // The stored ViewMode holds the command id itself, as SetViewMode writes it, so the stored
        // mode's command starts checked.
        action->setChecked(static_cast<uint32_t>(id) == m_session->visual.ViewMode);
        views->addAction(action);
    }
    // Both split commands run the same toggle; ApplySplit then disables the one matching the
    // current layout, so only the other is offered. Example: SplitVertically 1 gives side-by-side
    // panes, kSplitVertically grey and kSplitHorizontally enabled.
    const auto flip = [this] {
        m_session->visual.SplitVertically = !m_session->visual.SplitVertically;
        ApplySplit();
    };
    OnCommand(kSplitHorizontally, flip);
    OnCommand(kSplitVertically, flip);
    ApplySplit();
}

void MainWindow::BuildMenus()
{
    using namespace cmd;
    // An entry of a menu list: a command, a separator (0) or a submenu (negative: index into
    // `subs`).
    const auto fill = [this](QMenu* menu, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(m_actions.at(id));
        }
    };
    const auto submenu = [this, &fill](QMenu* parent, const char* text, std::initializer_list<int> ids) {
        QMenu* sub = parent->addMenu(QString::fromUtf8(text));
        fill(sub, ids);
        // Submenus are kept by their text so the context menu and UpdateCommands can find them.
        m_submenus[QString::fromUtf8(text)] = sub;
        return sub;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    fill(file, {kOpenFirst, kOpenSecond, kReloadFiles, 0, kCompareFolders, 0, kXmlToCsv, 0, kSaveElement, kSaveReport,
                kSaveDifferences, kMergeFiles});
    submenu(file, kSaveElementsMenu,
            {kSaveCommon, kSaveChanged, kSaveDeleted, kSaveDeletedAndChanged, 0, kEntireElement, kSaveEntireElement,
             kLoadEntireElement});
    fill(file, {0, kExit});
    fill(menuBar()->addMenu(QStringLiteral("&Edit")), {kUndo, kRedo});
    fill(menuBar()->addMenu(QStringLiteral("&Search")), {kFind});
    QMenu* xml = menuBar()->addMenu(QStringLiteral("X&ML"));
    fill(xml, {kOpenEditor, 0, kCompareFiles, kCompareElements, 0, kNextDifference, kPrevDifference, kNextUnmatched,
               kPrevUnmatched, 0, kIgnoreElements, kIgnoreParticular, kIgnoredElementsDialog});
    submenu(xml, kKeyElementsMenu, {kKeyElement, kKeyAttribute, 0, kSaveKeyElements, kLoadKeyElements});
    submenu(xml, kInsertReplaceMenu, {kReplaceElement, kSynchronizeElements, kInsertElement});
    fill(xml, {0, kExpandNodes, kCollapseNodes, 0, kOptions});
    submenu(xml, kFontsMenu, {kFontTree, kFontElementWindow});
    fill(menuBar()->addMenu(QStringLiteral("&View")), {kViewNormal, kViewDifferences, kViewSimilarities});
    fill(menuBar()->addMenu(QStringLiteral("&Window")), {kSplitHorizontally, kSplitVertically});
    fill(menuBar()->addMenu(QStringLiteral("&Help")),
         {kHelpTopics, 0, kOnTheWeb, kCheckForUpdates, kTechnicalSupport, 0, kTipOfTheDay, kAbout});
    // Built after the menus because it reuses two of their submenus.
    BuildContextMenu();
}

void MainWindow::BuildContextMenu()
{
    using namespace cmd;
    // The context menu shows some commands under texts of its own; each entry runs the command
    // and follows its enabling.
    m_contextMenu = new QMenu(this);
    // An entry is a separate action that triggers the command, so OnCommand handlers run, and
    // copies its enabling on every change. A null text takes the command's own text.
    const auto entry = [this](int id, const char* text) {
        QAction* command = m_actions.at(id);
        auto* item = m_contextMenu->addAction(text ? QString::fromUtf8(text) : command->text());
        item->setData(id);
        item->setEnabled(command->isEnabled());
        connect(item, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
        return item;
    };
    entry(kCompareElements, "Compare Elements");
    m_contextMenu->addSeparator();
    entry(kXmlToCsv, nullptr);
    m_contextMenu->addSeparator();
    entry(kSaveElement, "Save XML Element");
    m_contextMenu->addSeparator();
    entry(kSaveReport, "Save Report");
    entry(kSaveDifferences, "Save Differences");
    entry(kMergeFiles, "Merge XML Elements");
    // The same QMenu object as in the File menu, so UpdateCommands greys it in both places.
    m_contextMenu->addMenu(m_submenus.at(QString::fromUtf8(kSaveElementsMenu)));
    m_contextMenu->addSeparator();
    entry(kIgnoreElements, nullptr);
    entry(kIgnoreParticular, nullptr);
    m_contextMenu->addSeparator();
    entry(kKeyElement, nullptr);
    entry(kKeyAttribute, nullptr);
    m_contextMenu->addSeparator();
    m_contextMenu->addMenu(m_submenus.at(QString::fromUtf8(kInsertReplaceMenu)));
    m_contextMenu->addSeparator();
    entry(kExpandNodes, nullptr);
    entry(kCollapseNodes, nullptr);
}

void MainWindow::OpenContextMenu(const XMLNode* node, const QPoint& globalPos)
{
    // A click off any element shows no menu.
    if (!node || !m_contextMenu)
        return;
    for (QAction* item : m_contextMenu->actions()) {
        if (item->data().toInt() == cmd::kSaveElement)
            item->setText(node->parent ? QStringLiteral("Save XML Element") : QStringLiteral("Save XML File"));
    }
    m_contextMenu->popup(globalPos);
}

QMenu* MainWindow::Submenu(const QString& text) const
{
    const auto found = m_submenus.find(text);
    return found == m_submenus.end() ? nullptr : found->second;
}

void MainWindow::BuildToolBars()
{
    using namespace cmd;
    QToolBar* files = addToolBar(QStringLiteral("Files"));
    files->setMovable(false);
    files->setFloatable(false);
    files->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* row = new QWidget(files);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    // Both open actions share one icon; the tool tips name the sides.
    const QIcon open = ToolBarImage(kOpenFirst);
    m_actions[kOpenFirst]->setIcon(open);
    m_actions[kOpenFirst]->setToolTip(QStringLiteral("Open first XML file Ctrl+L"));
    m_actions[kOpenSecond]->setIcon(open);
    m_actions[kOpenSecond]->setToolTip(QStringLiteral("Open second XML file Ctrl+R"));
    for (int side = 0; side < 2; ++side) {
        m_combos[side] = new FileCombo(row);
        // The lambda reads m_flow only when a request arrives; the flow is created after the tool
        // bars.
        connect(m_combos[side], &FileCombo::loadRequested, this, [this, side] { m_flow->LoadFromCombo(side); });
        layout->addWidget(m_combos[side], 1);
        auto* button = new QToolButton(row);
        button->setDefaultAction(m_actions[side == 0 ? kOpenFirst : kOpenSecond]);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        layout->addWidget(button);
    }
    files->addWidget(row);
    // The command bar goes on a row of its own below the combos.
    addToolBarBreak();
    QToolBar* commands = addToolBar(QStringLiteral("Commands"));
    commands->setMovable(false);
    commands->setFloatable(false);
    commands->setContextMenuPolicy(Qt::PreventContextMenu);
    m_commandBar = commands;
    commands->setIconSize(QSize(16, 16));
    for (int id : CommandBarPositions()) {
        // A zero in the position list stands for a separator.
        if (id == 0) {
            commands->addSeparator();
            continue;
        }
        m_actions[id]->setIcon(ToolBarImage(id));
        commands->addAction(m_actions[id]);
    }
    // The expanding spacer pushes the check boxes to the right end of the bar.
    auto* spacer = new QWidget(commands);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    commands->addWidget(spacer);
    const VisualSettings& v = m_session->visual;
    const auto box = [&](const char* text, const char* tip, bool checked) {
        auto* check = new QCheckBox(QString::fromLatin1(text), commands);
        check->setToolTip(QString::fromLatin1(tip));
        check->setChecked(checked);
        commands->addWidget(check);
        return check;
    };
    m_autoSelect = box("AutoSelect", "Selecting of linked Elements in Tree Views", v.AutoSelect != 0);
    m_autoCompare = box("AutoCompare", "Start comparing after loading XML files", v.AutoCompare != 0);
    m_autoLoad = box("AutoLoad", "Auto load XML file with the same name", v.AutoLoad != 0);
    // toggled fires only on a change, and the initial setChecked came before the connect, so the
    // panes get the starting state here.
    m_panes->SetAutoSelect(m_autoSelect->isChecked());
    connect(m_autoSelect, &QCheckBox::toggled, this, [this](bool on) { m_panes->SetAutoSelect(on); });
}

void MainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    const auto label = [bar] {
        auto* l = new FieldLabel(bar);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return l;
    };
    m_positions[0] = label();
    m_status = new StatusField(bar);
    m_viewMode = label();
    m_positions[1] = label();
    bar->addWidget(m_positions[0]);
    // Only the message field stretches; the position and mode fields keep their hint widths and
    // give way as FieldLabel allows.
    bar->addWidget(m_status, 1);
    bar->addWidget(m_viewMode);
    bar->addWidget(m_positions[1]);
    m_viewMode->setText(ViewModeLabel(m_session->visual.ViewMode));
    // Escape, or the Cancel button beside the progress bar, stops a running load.
    connect(m_status, &StatusField::cancelRequested, this, [this] { m_flow->Cancel(); });
    m_cancel = new QAction(QStringLiteral("Cancel"), this);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Escape is live only while a job runs: UpdateCommands enables this action exactly when the
    // window is busy.
    m_cancel->setEnabled(false);
    connect(m_cancel, &QAction::triggered, this, [this] { m_flow->Cancel(); });
    addAction(m_cancel);
}

void MainWindow::ShowAtStart()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 desktop is assumed.
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const WindowPlacement place = WindowPlacement::FromStored(m_session->visual, desktop.width(), desktop.height());
    if (place.useDefault)
        resize(std::min(1024, desktop.width()), std::min(720, desktop.height()));
    else
        setGeometry(place.left, place.top, place.width, place.height);
    if (place.maximized)
        showMaximized();
    else
        show();
}

void MainWindow::Start(const StartRequest& request)
{
    ShellSession& s = *m_session;
    // The ignore file beside the program is loaded first, so a settings file named on the command
    // line is applied after it.
    if (s.options.LoadIgnoredAtStartUp) {
        SettingsTarget target{s.options, s.router, &s.rules};
        LoadOptions(DefaultIgnoreFilePath(QCoreApplication::applicationDirPath().toStdString()), 2, target);
    }
    m_viewMode->setText(ViewModeLabel(s.visual.ViewMode));
    if (request.kind == StartRequest::Kind::OptionsDialog)
        QTimer::singleShot(0, this, [this] { emit optionsDialogRequested(); });
    if (request.kind != StartRequest::Kind::Files)
        return;
    if (!request.settingsFile.empty()) {
        SettingsTarget target{s.options, s.router, &s.rules};
        // When a settings file loads, the session's settings are not written back on exit, so the
        // values from that file stay out of the store.
        if (LoadOptions(QString::fromStdU16String(request.settingsFile).toStdString(), 15, target))
            s.saveSettingsOnExit = false;
    }
    m_flow->StartWithFiles(QString::fromStdU16String(request.left), QString::fromStdU16String(request.right));
}

QAction* MainWindow::Action(int id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

QString MainWindow::StatusText() const { return m_status->Message(); }
QString MainWindow::PositionText(int side) const { return m_positions[side]->text(); }

void MainWindow::SetStatus(const QString& message) { m_status->SetMessage(message); }

void MainWindow::ShowProgress(int percent) { m_status->ShowProgress(percent); }

bool MainWindow::AutoLoadChecked() const { return m_autoLoad->isChecked(); }
bool MainWindow::AutoCompareChecked() const { return m_autoCompare->isChecked(); }

QString MainWindow::AskOpenFile(int side, const QString& folder)
{
    // An empty folder means the folder of a document already open; m_askOpenFile, when set, stands
    // in for the file dialog.
    const QString start = folder.isEmpty() ? DocumentFolder(side) : folder;
    if (m_askOpenFile)
        return m_askOpenFile(side, start);
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open XML File"), start, m_fileFilter);
}

QString MainWindow::DocumentFolder(int side) const
{
    // A negative side means the current pane's side, or the left one when no pane is current.
    if (side < 0)
        side = m_panes && m_panes->CurrentPane() ? m_panes->CurrentPane()->Side() : 0;
    // Tries the given side, then the other: with no left file and "/data/b.xml" on the right, side
    // 0 gives "/data". Paths holding "://" are skipped, as they are not local folders.
    for (int s : {side, 1 - side}) {
        const QString path = m_flow ? m_flow->FilePath(s) : QString();
        if (!path.isEmpty() && !path.contains(QStringLiteral("://")))
            return QFileInfo(path).absolutePath();
    }
    return {};
}

void MainWindow::LoadStarting()
{
    // Element commands stay grey until a node is selected in the new documents (OnNodeSelected).
    m_selectionEnabled = false;
    emit loadStarting();
    UpdateCommands();
}

void MainWindow::UpdateCommands()
{
    using namespace cmd;
    // While busy nearly every command is grey and only Cancel is offered. The null checks let this
    // run before every part of the window exists.
    const bool idle = !m_busy;
    const bool both = m_flow && m_flow->Loaded(0) && m_flow->Loaded(1);
    const bool compared = m_panes && m_panes->Compared();
    m_actions[kOpenFirst]->setEnabled(idle);
    m_actions[kOpenSecond]->setEnabled(idle);
    // Comparing needs both documents loaded.
    m_actions[kCompareFiles]->setEnabled(idle && both);
    m_actions[kCompareElements]->setEnabled(idle && both);
    for (int id : SelectionCommands())
        m_actions[id]->setEnabled(idle && m_selectionEnabled);
    for (int id : ComparedCommands())
        m_actions[id]->setEnabled(idle && compared);
    for (const char* text : {kSaveElementsMenu, kInsertReplaceMenu}) {
        if (QMenu* sub = Submenu(QString::fromUtf8(text)))
            sub->setEnabled(idle && compared);
    }
    for (int id : {kViewNormal, kViewDifferences, kViewSimilarities})
        m_actions[id]->setEnabled(idle);
    for (FileCombo* combo : m_combos) {
        if (combo)
            combo->setEnabled(idle);
    }
    if (m_cancel)
        m_cancel->setEnabled(!idle);
    if (m_status)
        m_status->SetCancelVisible(!idle);
    emit commandsUpdated();
}

void MainWindow::ShowComparedTitle()
{
    // A document changed by the element operations carries "*" after its name.
    std::array<std::u16string, 2> names;
    for (int side = 0; side < 2; ++side)
        names[side] = m_combos[side]->Text().toStdU16String() + (m_modifiedMarks[side] ? u"*" : u"");
    setWindowTitle(QString::fromStdU16String(ComparedTitle(names[0], names[1])));
}

void MainWindow::SetDocumentModified(int side, bool modified)
{
    // Only a change of the mark rebuilds the title.
    if (m_modifiedMarks[side] == modified)
        return;
    m_modifiedMarks[side] = modified;
    ShowComparedTitle();
}

void MainWindow::SetBusy(bool busy)
{
    // Repeating the same state does nothing, so callers may set it freely.
    if (m_busy == busy)
        return;
    m_busy = busy;
    UpdateCommands();
}

void MainWindow::ApplySplit()
{
    const bool sideBySide = m_session->visual.SplitVertically != 0;
    if (m_splitter) {
        m_splitter->setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
        const int extent = sideBySide ? m_splitter->width() : m_splitter->height();
        // Each pane gets half the current extent, at least 1: a width of 801 gives 400 and 400.
        m_splitter->setSizes({std::max(1, extent / 2), std::max(1, extent / 2)});
    }
    if (QAction* vertical = Action(cmd::kSplitVertically))
        vertical->setEnabled(!sideBySide);
    if (QAction* horizontal = Action(cmd::kSplitHorizontally))
        horizontal->setEnabled(sideBySide);
}

void MainWindow::SetViewMode(int id)
{
    m_session->visual.ViewMode = static_cast<uint32_t>(id);
    m_actions[id]->setChecked(true);
    m_viewMode->setText(ViewModeLabel(m_session->visual.ViewMode));
    // Reruns the comparison so the panes show the new mode.
    m_flow->CompareFilesCommand();
}

void MainWindow::OnNodeSelected(XMLTreeView*, XMLNode* node)
{
    // Only the first selection after a load changes the enabling; later ones return early.
    if (!node || m_selectionEnabled)
        return;
    m_selectionEnabled = true;
    UpdateCommands();
}

void MainWindow::OnRemoteRequest(const RemoteRequest& request)
{
    // The sender got its answer already; the work waits for the event loop.
    const RemoteRequest copy = request;
    // The request is copied into the lambda so it does not depend on the caller's object, which
    // may be gone when the queued call runs.
    QTimer::singleShot(0, this, [this, copy] {
        // A window that is closing ignores remote requests.
        if (m_closePending)
            return;
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        if (copy.dwData == kOptionsDialog)
            emit optionsDialogRequested();
        if (copy.dwData != kOpenPair)
            return;
        // Turns off MessageBoxOutput before the pair is opened, which makes LoaderBoxes drop the
        // loader's Exception boxes.
        m_session->options.MessageBoxOutput = 0;
        m_flow->OpenPair(QString::fromStdU16String(copy.first), QString::fromStdU16String(copy.second));
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (int side = 0; side < 2; ++side) {
        // Only the two pane viewports are handled here; events a drop does not claim fall to the
        // base filter.
        if (watched && watched == m_viewports[side])
            return HandleDrop(side, event) || QMainWindow::eventFilter(watched, event);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::HandleDrop(int side, QEvent* event)
{
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>();
    // Only the first dropped file is loaded.
    const QString path = urls.isEmpty() || !urls.front().isLocalFile() ? QString() : urls.front().toLocalFile();
    // While busy or with no usable file the drag is refused but still consumed, so the pane does
    // not handle it either.
    if (path.isEmpty() || m_busy) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    // Enter and move only accept the cursor; only the drop itself loads.
    if (type == QEvent::Drop)
        m_flow->LoadDropped(side, path);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_flow->Idle()) {
        // The running job ends first; the window closes when it reported back.
        m_closePending = true;
        m_flow->Cancel();
        event->ignore();
        return;
    }
    // Reached only once no job is running, so the written values reflect a finished state.
    WriteOnExit();
    event->accept();
}

void MainWindow::WriteOnExit()
{
    // closeEvent may run more than once, but the store is written only the first time.
    if (m_written)
        return;
    m_written = true;
    ShellSession& s = *m_session;
    // Recent lists and colors are written even when settings are not.
    WriteRecentFiles(s.store, RecentList::Left, m_combos[0]->Entries());
    WriteRecentFiles(s.store, RecentList::Right, m_combos[1]->Entries());
    TemporaryFiles::DeleteTemporaryFiles();
    if (s.saveSettingsOnExit) {
        VisualSettings& v = s.visual;
        v.AutoSelect = m_autoSelect->isChecked();
        v.AutoCompare = m_autoCompare->isChecked();
        v.AutoLoad = m_autoLoad->isChecked();
        // A maximized window stores the whole screen, so that it opens maximized again.
        const QScreen* screen = this->screen();
        const QRect r = isMaximized() && screen ? screen->geometry() : frameGeometry();
        // Stored as edges: a frame at 100, 50 of 800 by 600 gives right 900 and bottom 650.
        v.LeftMainPos = r.left();
        v.TopMainPos = r.top();
        v.RightMainPos = r.left() + r.width();
        v.BottomMainPos = r.top() + r.height();
        v.LeftDir = m_flow->Folder(0).toStdU16String();
        v.RightDir = m_flow->Folder(1).toStdU16String();
        const IoResult written = WriteSettings(s.store, s.options, v, WriteScope::Everything);
        if (!written.Ok())
            ShowSystemError(s.router, u"WriteSettings", FromUtf8(written.path), written.error);
    }
    WriteColors(s.store, s.colors);
}

}  // namespace velmark
