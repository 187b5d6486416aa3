/*
 * Builds and drives two source editors, one per tree pane, stacked under a header row and sharing
 * a vertical splitter with the pane area. The constructor builds the header row and editors,
 * places them, connects to the main window's signals, guards loads with the unsaved-text question
 * and filters the main window's close. Selection runs both ways: tree selections reach an editor
 * through m_synced and m_pending, and editor selections reach a tree under the m_selectingTree
 * guard. A load marks editors stale and OnIdle refills the shown one. A save records m_keepText so
 * that the reload that follows detaches the editor instead of forgetting its text.
 */
#include "visual/editor/ElementWindow.h"

#include "engine/compare/Identity.h"
#include "engine/pairing/Pairing.h"
#include "platform/SystemError.h"
#include "visual/editor/SourceEditor.h"
#include "visual/help/Help.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmark {
namespace {

// Shared by the header tabs and the header row's push buttons, which keeps the row one height.
constexpr int kHeaderHeight = 18;

// The tab-like header of one pane's editor: the file name, bold while its editor is shown, with
// "*" in the hot-light colour while its text is modified.
class HeaderTab : public QAbstractButton {
public:
    // A click on a tab still focuses its editor, because the click handler calls ShowEditor with
    // Focus::Take.
    explicit HeaderTab(QWidget* parent) : QAbstractButton(parent) { setFocusPolicy(Qt::NoFocus); }

    void SetState(const QString& name, bool active, bool modified)
    {
        m_name = name;
        m_active = active;
        m_modified = modified;
        // The "*" goes into text(), so sizeHint and paintEvent both measure and draw it.
        setText(modified ? name + u'*' : name);
        updateGeometry();
        update();
    }
    bool Active() const { return m_active; }

    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setBold(true);
        // Measured in bold even while inactive, so a tab keeps its width when it becomes active:
        // the text advance plus 12 pixels.
        return {QFontMetrics(bold).horizontalAdvance(text()) + 2 + 10, kHeaderHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        // Only the top corners show: the rounded rectangle reaches 5 pixels below the header.
        QPainterPath path;
        // The half-pixel offset puts the one-pixel outline on pixel centres, so antialiasing does
        // not blur it over two pixels.
        path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() + 5), 5, 5);
        p.fillPath(path, m_active ? pal.color(QPalette::Base) : pal.color(QPalette::Button));
        p.setPen(m_active ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        p.drawPath(path);
        QFont f = font();
        f.setBold(m_active);
        p.setFont(f);
        p.setPen(m_modified ? pal.color(QPalette::Link) : pal.color(QPalette::ButtonText));
        // The text starts 5 pixels in when active and 8 when inactive, 2 pixels below the top.
        p.drawText(QRect(m_active ? 5 : 8, 2, width(), height() - 2), Qt::AlignLeft | Qt::AlignTop, text());
    }

private:
    QString m_name;
    bool m_active = false;
    bool m_modified = false;
};

// Valid only because BuildHeaderRow creates every m_headers entry as a HeaderTab.
HeaderTab* Tab(QAbstractButton* button) { return static_cast<HeaderTab*>(button); }

}  // namespace

// The order matters: PlaceBelowPanes needs both the row and m_stack. UpdateHeaders needs the
// editors and headers. The load guard lets the document flow ask about unsaved text of the side
// being loaded before loading it.
ElementWindow::ElementWindow(MainWindow& window)
    : QWidget(nullptr), m_window(window), m_pair(std::make_unique<AttributePair>())
{
    setObjectName(QStringLiteral("XMLContent"));
    QHBoxLayout* row = BuildHeaderRow();
    BuildEditors();
    PlaceBelowPanes(row);
    FollowWindow();
    window.Flow().SetLoadGuard([this](int side) { return ConfirmUnsaved(side); });
    window.installEventFilter(this);
    UpdateHeaders();
}

// The row over the editors: a tab per side, Save As and Save, the synchronising boxes, Close.
QHBoxLayout* ElementWindow::BuildHeaderRow()
{
    const QFont gui = QApplication::font();
    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 0, 0, 0);
    row->setSpacing(1);
    for (int side = 0; side < 2; ++side) {
        auto* tab = new HeaderTab(this);
        tab->setFont(gui);
        m_headers[side] = tab;
        row->addWidget(tab, 0, Qt::AlignBottom);
        // A header click shows that side's editor without an element, filling it first if it is
        // stale.
        connect(tab, &QAbstractButton::clicked, this, [this, side] { ShowEditor(side, nullptr, Focus::Take); });
    }
    row->addStretch(1);
    const auto button = [&](const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setFont(gui);
        b->setFixedSize(60, kHeaderHeight);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_saveAs = button("Save As");
    m_save = button("Save");
    // Stays disabled until UpdateCommands sees a modified active editor while the main window is
    // not busy.
    m_save->setEnabled(false);
    auto* label = new QLabel(QStringLiteral("Synchronize:"), this);
    label->setFont(gui);
    row->addSpacing(10);
    row->addWidget(label);
    const auto box = [&](const char* text, const char* tip) {
        auto* b = new QCheckBox(QString::fromLatin1(text), this);
        b->setFont(gui);
        // Both boxes start checked, so synchronisation runs in both directions until the user
        // clears one.
        b->setChecked(true);
        b->setToolTip(QString::fromLatin1(tip));
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    m_editorBox = box("Editor", "Synchronize editor with TreeView elements");
    m_treeBox = box("TreeView", "Synchronize elements in TreeView with editor");
    auto* close = new QToolButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QStringLiteral("Close XML Editor"));
    close->setAutoRaise(true);
    close->setFixedSize(16, 16);
    close->setFocusPolicy(Qt::NoFocus);
    row->addSpacing(4);
    row->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    connect(m_save, &QPushButton::clicked, this, &ElementWindow::Save);
    connect(m_saveAs, &QPushButton::clicked, this, &ElementWindow::SaveAs);

    return row;
}

// An editor per side, in the stack below the header row.
void ElementWindow::BuildEditors()
{
    m_stack = new QStackedWidget(this);
    for (int side = 0; side < 2; ++side) {
        // Each editor is added in side order, so the stack index equals the side; ShowEditor
        // relies on this in setCurrentIndex(side).
        auto* editor = new SourceEditor(side, m_stack);
        m_editors[side] = editor;
        m_stack->addWidget(editor);
        editor->SetColoringSource(ColoringFor(side));
        ConnectEditor(side);
    }
}

// What the editor of `side` colours by: each element's fate and its differing attributes and text.
ColoringSource ElementWindow::ColoringFor(int side)
{
    TreePanes& panes = m_window.Panes();
    ColoringSource source;
    source.entities = &panes.Pane(side).Document().entities;
    // Returns 0 (no colour) before a comparison, for document items and for elements not in the
    // compared state, 2 for an element without a partner, and otherwise 1 when its own content
    // differs from the partner's.
    source.modeOf = [this, side](const XMLNode& n) {
        TreePanes& p = m_window.Panes();
        if (!p.Compared() || n.IsDocumentItem() || n.ignoreState != kCompared)
            return 0;
        const XMLNode* partner = n.Partner();
        if (!partner)
            return 2;
        // Judged with the comparison settings of this side's view.
        return OwnContentEqual(n, partner, p.Context().Show(side).settings) ? 0 : 1;
    };
    // A single m_pair serves both editors. Attribute runs are always computed. Text runs only when
    // there is no partner, or the text hash or textWeight differs from it.
    source.runsOf = [this](const XMLNode& n, HighlightRuns& attrRuns, HighlightRuns& textRuns) {
        ShellSession& s = m_window.Session();
        // Built anew on each call from the current options and ignore rules, so changed settings
        // take effect without building a new coloring source.
        const PairingSettings ps = PairingSettings::From(s.options, &s.rules.IgnoreRules());
        SplitPair(n, AttributeList::Filled, ps, *m_pair);
        PairAttributes(*m_pair, ps, &attrRuns);
        const XMLNode* partner = n.Partner();
        if (!partner || partner->TextHash(ps.mode) != n.TextHash(ps.mode) || partner->textWeight != n.textWeight)
            TextRuns(*m_pair, ps, textRuns);
    };
    return source;
}

void ElementWindow::ConnectEditor(int side)
{
    SourceEditor* editor = m_editors[side];
    // A change of the modified state redraws the "*" in the header and re-enables Save.
    connect(editor, &SourceEditor::modifiedChanged, this, [this] {
        UpdateHeaders();
        UpdateCommands();
    });
    connect(editor, &SourceEditor::selectionMade, this, [this, side](int line) { OnEditorSelection(side, line); });
    connect(editor, &SourceEditor::helpRequested, this,
            [this] { ShowHelpTopic(QStringLiteral("htm/xmleditor.htm"), this); });
    // A node selected while the editor was still filling is applied here. It is cleared before
    // selecting, so it is used only once.
    connect(editor, &SourceEditor::filled, this, [this, side] {
        SourceEditor& e = *m_editors[side];
        if (const XMLNode* node = m_pending[side]) {
            m_pending[side] = nullptr;
            e.SelectElement(*node);
        }
        UpdateHeaders();
        UpdateCommands();
    });
}

// The pane area and this window share a vertical splitter, the main window's central widget.
void ElementWindow::PlaceBelowPanes(QHBoxLayout* row)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(m_stack, 1);

    // The pane area must be taken out of the main window before the splitter adopts it. Then the
    // splitter becomes the central widget in its place.
    QWidget* paneArea = m_window.takeCentralWidget();
    m_outer = new QSplitter(Qt::Vertical, &m_window);
    m_outer->setObjectName(QStringLiteral("ContentSplitter"));
    // Neither the pane area nor the editor can be dragged down to nothing.
    m_outer->setChildrenCollapsible(false);
    m_outer->setHandleWidth(4);
    m_outer->addWidget(paneArea);
    m_outer->addWidget(this);
    m_outer->setStretchFactor(0, 1);
    m_outer->setStretchFactor(1, 1);
    m_window.setCentralWidget(m_outer);
    // Stays hidden until Open.
    hide();
}

// The selection of the panes, loads, the idle flow and the commands that change elements.
void ElementWindow::FollowWindow()
{
    MainWindow& window = m_window;
    TreePanes& panes = window.Panes();
    connect(&panes, &TreePanes::nodeSelected, this,
            [this](XMLTreeView* pane, XMLNode* node, XMLTreeView*) { OnNodeSelected(pane, node); });
    connect(&panes, &TreePanes::linkedNodeSelected, this, &ElementWindow::OnLinkedNodeSelected);
    connect(&window, &MainWindow::loadStarting, this, &ElementWindow::OnLoadStarting);
    connect(&window, &MainWindow::commandsUpdated, this, &ElementWindow::UpdateCommands);
    connect(&window.Flow(), &DocumentFlow::idle, this, &ElementWindow::OnIdle);
    // Compare Elements marks anew without the loading thread: the colours are made again.
    if (QAction* compare = window.Action(cmd::kCompareElements))
        connect(compare, &QAction::triggered, this, [this] {
            for (SourceEditor* e : m_editors)
                e->ResetColoring();
        });
    // Replace, Synchronize and Insert release and add elements (they run before this, being
    // attached first): no line may keep an element that is gone.
    // Undo and Redo do the same unless they were the editor's own.
    for (int id : {cmd::kReplaceElement, cmd::kSynchronizeElements, cmd::kInsertElement, cmd::kUndo, cmd::kRedo}) {
        if (QAction* action = window.Action(id))
            connect(action, &QAction::triggered, this, [this, id] {
                // With a SourceEditor holding the focus, Undo and Redo acted on its text, so the
                // element pointers are still valid.
                if ((id == cmd::kUndo || id == cmd::kRedo) && qobject_cast<SourceEditor*>(QApplication::focusWidget()))
                    return;
                for (int side = 0; side < 2; ++side) {
                    SourceEditor& e = *m_editors[side];
                    if (!e.HasDocument())
                        continue;
                    // Both pointers may name released elements, so they are dropped before the
                    // line map is rebuilt.
                    m_synced[side] = m_pending[side] = nullptr;
                    e.RebuildLineMap();
                    e.ResetColoring();
                }
            });
    }
    for (int id : {cmd::kSplitHorizontally, cmd::kSplitVertically}) {
        if (QAction* action = window.Action(id))
            connect(action, &QAction::triggered, this, [this] {
                // Only closes once the setting no longer puts the panes side by side; the main
                // window then refreshes the commands, including the open command.
                if (m_open && !PanesSideBySide())
                    Close();
                m_window.UpdateCommands();
            });
    }
}

ElementWindow::~ElementWindow()
{
    // The panes are gone when the main window takes this window down: nothing may reach them.
    for (SourceEditor* e : m_editors)
        e->disconnect(this);
}

bool ElementWindow::PanesSideBySide() const { return m_window.Session().visual.SplitVertically != 0; }
bool ElementWindow::EditorFollowsTree() const { return m_editorBox->isChecked(); }
bool ElementWindow::TreeFollowsEditor() const { return m_treeBox->isChecked(); }

void ElementWindow::Toggle()
{
    if (m_open) {
        Close();
        return;
    }
    TreePanes& panes = m_window.Panes();
    // Opens only for side-by-side panes with a current pane and node; otherwise nothing happens.
    if (!PanesSideBySide() || !panes.CurrentNode() || !panes.CurrentPane())
        return;
    Open(*panes.CurrentPane(), panes.CurrentNode());
}

void ElementWindow::Open(XMLTreeView& pane, const XMLNode* node)
{
    if (!PanesSideBySide())
        return;
    if (!m_open) {
        m_open = true;
        // Sizes 1000 and 1000 split the splitter in equal halves, matching the 50 percent reported
        // by SplitPercent.
        m_splitPercent = 50;
        show();
        m_outer->setSizes({1000, 1000});
    }
    // The other side goes first and, without a node, only refreshes the headers. Preparing the
    // chosen side last leaves it as m_active and the shown editor.
    Prepare(1 - pane.Side(), nullptr);
    Prepare(pane.Side(), node);
    UpdateCommands();
}

void ElementWindow::Prepare(int side, const XMLNode* node)
{
    // The other pane's editor is filled when it is first shown (a header click or a selection
    // there): a large pair never holds both texts before the user looks at the second one.
    if (node)
        ShowEditor(side, node, Focus::Take);
    UpdateHeaders();
}

bool ElementWindow::Close()
{
    if (!m_open)
        return true;
    // Asks about both sides; a cancel leaves the window open and returns false.
    if (!ConfirmUnsaved(-1))
        return false;
    for (int side = 0; side < 2; ++side) {
        // Forgotten and marked stale, so the next Open fills each editor again from its pane.
        m_editors[side]->Forget();
        m_stale[side] = true;
        m_synced[side] = m_pending[side] = nullptr;
    }
    m_open = false;
    m_splitPercent = 100;
    hide();
    UpdateCommands();
    return true;
}

bool ElementWindow::FillEditor(int side)
{
    XMLTreeView& pane = m_window.Panes().Pane(side);
    m_stale[side] = false;
    const QString path = m_window.Flow().FilePath(side);
    int error = 0;
    // A failed fill reports the system error with the code Fill returns. It returns false before
    // colouring is set.
    if (!m_editors[side]->Fill(path, pane.Document(), error)) {
        ShowSystemError(m_window.Session().router, u"XMLTreeView::loadFile", path.toStdU16String(), error);
        return false;
    }
    // Colouring is held off while the main window is busy.
    m_editors[side]->SetColoringAllowed(!m_window.Busy());
    return true;
}

void ElementWindow::ShowEditor(int side, const XMLNode* node, Focus focus)
{
    XMLTreeView& pane = m_window.Panes().Pane(side);
    // A tree selection that the editor itself is making must not come back into the editor.
    if (m_selectingTree)
        return;
    if (!pane.IsLoaded()) {
        // A text whose file did not load is still shown, to be mended in place.
        if (m_editors[side]->Filled() && !m_editors[side]->HasDocument()) {
            m_active = side;
            m_stack->setCurrentIndex(side);
            UpdateHeaders();
            UpdateCommands();
            if (focus == Focus::Take)
                m_editors[side]->setFocus();
        }
        return;
    }
    m_active = side;
    m_stack->setCurrentIndex(side);
    SourceEditor& e = *m_editors[side];
    // Filled when a load marked it stale or it holds no document yet.
    if (m_stale[side] || !e.HasDocument())
        FillEditor(side);
    // The same element as last time is not selected again. An editor still filling keeps the node
    // in m_pending until its filled signal.
    if (node && node != m_synced[side]) {
        if (e.Filled())
            e.SelectElement(*node);
        else
            m_pending[side] = node;
        m_synced[side] = node;
    }
    e.SetColoringAllowed(!m_window.Busy());
    UpdateHeaders();
    UpdateCommands();
    if (focus == Focus::Take)
        e.setFocus();
}

void ElementWindow::OnNodeSelected(XMLTreeView* pane, const XMLNode* node)
{
    // Focus::Keep leaves the keyboard focus in the tree that made the selection.
    if (!m_open || !pane || !node || node->IsDocumentItem() || m_selectingTree || !EditorFollowsTree())
        return;
    ShowEditor(pane->Side(), node, Focus::Keep);
}

void ElementWindow::OnLinkedNodeSelected(XMLTreeView* pane, const XMLNode* node)
{
    if (!m_open || !pane || !node || node->IsDocumentItem() || !EditorFollowsTree())
        return;
    const int side = pane->Side();
    SourceEditor& e = *m_editors[side];
    // Unlike OnNodeSelected, this neither switches the shown editor nor fills one. It only moves
    // the selection of an editor that already has a document.
    if (!e.HasDocument() || node == m_synced[side])
        return;
    if (e.Filled())
        e.SelectElement(*node);
    else
        m_pending[side] = node;
    m_synced[side] = node;
}

void ElementWindow::OnEditorSelection(int side, int line)
{
    if (!TreeFollowsEditor() || m_selectingTree)
        return;
    const XMLNode* node = m_editors[side]->ElementAtLine(line);
    // Lines outside any element give no node and are ignored.
    if (!node || node == m_synced[side])
        return;
    m_synced[side] = node;
    // While set, the selection this call causes in the tree is not answered by OnNodeSelected or
    // ShowEditor.
    m_selectingTree = true;
    m_window.Panes().Pane(side).SelectElement(node);
    m_selectingTree = false;
}

void ElementWindow::OnLoadStarting()
{
    // The elements of a pane being loaded are gone: its editor forgets them.
    for (int side = 0; side < 2; ++side) {
        // Only panes whose new load has begun (not loaded) lose their elements.
        if (m_window.Panes().Pane(side).IsLoaded())
            continue;
        // A matching m_keepText means this load reloads the file the editor just saved, so Detach
        // keeps the text; any other load forgets it.
        if (!m_keepText[side].isEmpty() && m_keepText[side] == m_editors[side]->Path())
            m_editors[side]->Detach();
        else
            m_editors[side]->Forget();
        m_keepText[side].clear();
        m_stale[side] = true;
        m_synced[side] = m_pending[side] = nullptr;
    }
    // Colouring stays off in both editors until OnIdle turns it back on.
    for (SourceEditor* e : m_editors)
        e->SetColoringAllowed(false);
    UpdateHeaders();
}

void ElementWindow::OnIdle()
{
    // m_keepText only serves the load that directly follows a save.
    for (QString& kept : m_keepText)
        kept.clear();
    const bool pruned = m_window.Flow().ViewPruned();
    for (int side = 0; side < 2; ++side) {
        SourceEditor& e = *m_editors[side];
        if (pruned && e.HasDocument()) {
            // The view removed elements: the line map is built again from those left.
            m_synced[side] = m_pending[side] = nullptr;
            e.RebuildLineMap();
        }
        // Only the shown editor of an open window is refilled now. The other side waits until it
        // is shown.
        if (m_open && side == m_active && m_stale[side] && m_window.Panes().Pane(side).IsLoaded())
            FillEditor(side);
        e.SetColoringAllowed(true);
        e.ResetColoring();
    }
    UpdateHeaders();
    UpdateCommands();
}

QString ElementWindow::HeaderText(int side) const { return m_headers[side]->text(); }

void ElementWindow::UpdateHeaders()
{
    for (int side = 0; side < 2; ++side) {
        const SourceEditor& e = *m_editors[side];
        // The editor's own path comes first, and the pane's file path when the editor has none. An
        // empty result hides the tab.
        const QString path = !e.Path().isEmpty() ? e.Path() : m_window.Flow().FilePath(side);
        Tab(m_headers[side])->SetState(QFileInfo(path).fileName(), side == m_active, e.Modified());
        m_headers[side]->setToolTip(e.Unreadable() ? path + QStringLiteral("\nRead only: the file holds bytes that "
                                                                          "its encoding cannot read")
                                                   : path);
        m_headers[side]->setVisible(!path.isEmpty());
    }
}

void ElementWindow::UpdateCommands()
{
    const bool busy = m_window.Busy();
    // The open command is disabled without side-by-side panes and enabled while open. Otherwise
    // its state is left as the main window set it.
    if (QAction* open = m_window.Action(cmd::kOpenEditor)) {
        if (!PanesSideBySide())
            open->setEnabled(false);
        else if (m_open)
            open->setEnabled(true);
    }
    // Save and Save As always reflect the editor being shown.
    const SourceEditor& e = *m_editors[m_active];
    m_save->setEnabled(!busy && e.Modified());
    m_saveAs->setEnabled(!busy && e.Filled());
    for (SourceEditor* editor : m_editors)
        editor->SetColoringAllowed(!busy);
}

bool ElementWindow::WriteEditor(int side, const QString& path)
{
    SourceEditor& e = *m_editors[side];
    // Written in the editor's own format, so the file keeps its encoding.
    const IoResult written = SaveSource(path.toStdString(), e.Text(), e.Format());
    if (!written.Ok()) {
        ShowSystemError(m_window.Session().router, u"XMLTreeView::saveFile", path.toStdU16String(), written.error);
        return false;
    }
    // Only after a successful write: Save As moves the editor to the new file, and clearing the
    // modified flag removes the "*".
    e.SetPath(path);
    e.SetModified(false);
    UpdateHeaders();
    return true;
}

void ElementWindow::Save()
{
    SourceEditor& e = *m_editors[m_active];
    // Nothing is saved while busy, before the editor is filled, or when its text is unchanged.
    if (m_window.Busy() || !e.Filled() || !e.Modified())
        return;
    const int side = m_active;
    // The pane is reloaded and compared only when the write succeeded.
    if (WriteEditor(side, e.Path()))
        ReloadSaved(side, e.Path());
}

void ElementWindow::ReloadSaved(int side, const QString& path)
{
    // Set before the reload starts, so OnLoadStarting sees the saved path and keeps the editor's
    // text.
    m_keepText[side] = path;
    m_window.Flow().ReloadPaneAndCompare(side, path);
}

void ElementWindow::SaveAs()
{
    SourceEditor& e = *m_editors[m_active];
    if (m_window.Busy() || !e.Filled())
        return;
    // The remembered save folder, else the folder of the file being edited.
    QString folder = QString::fromStdU16String(m_window.Session().visual.SaveDir);
    if (folder.isEmpty())
        folder = QFileInfo(e.Path()).absolutePath();
    // The test hook replaces the file dialog when it is set.
    const QString path = askSavePath ? askSavePath(folder)
                                     : QFileDialog::getSaveFileName(this, QStringLiteral("Save XML file"), folder,
                                                                    QStringLiteral("XML files (*.xml)"));
    // An empty name means the dialog was cancelled.
    if (path.isEmpty())
        return;
    const int side = m_active;
    if (WriteEditor(side, path))
        ReloadSaved(side, path);
}

bool ElementWindow::ConfirmUnsaved(int side)
{
    for (int s = 0; s < 2; ++s) {
        // With side 0 or 1 only that editor is asked about; -1 asks about both. Unmodified editors
        // are skipped.
        if ((side >= 0 && s != side) || !m_editors[s]->Modified())
            continue;
        const QString name = QFileInfo(m_editors[s]->Path()).fileName();
        const int answer =
            askUnsaved ? askUnsaved(name)
                       : QMessageBox::question(this, QStringLiteral("XML Editor"),
                                               QStringLiteral("The text of %1 was changed.\n\nSave the changes?").arg(name),
                                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                               QMessageBox::Save);
        // A cancel stops at once: a second modified editor is not asked about.
        if (answer == QMessageBox::Cancel)
            return false;
        if (answer == QMessageBox::Save) {
            // A failed write counts as a cancel, so the caller does not go on to close or load.
            if (!WriteEditor(s, m_editors[s]->Path()))
                return false;
        } else {
            m_editors[s]->SetModified(false);
            m_stale[s] = true;  // the discarded text is read again from the file when shown
        }
    }
    return true;
}

bool ElementWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A cancelled question keeps the main window open. Returning true stops the close event there.
    if (watched == &m_window && event->type() == QEvent::Close && !ConfirmUnsaved(-1)) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmark
