/*
 * Builds the difference views into the main window around its two tree panes. Each pane gets an
 * overview strip beside it inside the panes' splitter, and the splitter handle gets connector
 * lines. The splitter then moves into a stack that can switch to an aligned view. Two checkable
 * View menu actions switch the aligned view and a bottom dock panel, both fed by one
 * DifferenceOverview, and every change of either is written to the store at once. Both choices are
 * read back at the end, after all connections exist, so restoring them runs the same handlers as a
 * user's click.
 */
#include "visual/shell/Features.h"

#include "platform/Store.h"
#include "visual/aligned/AlignedView.h"
#include "visual/overview/DifferenceOverview.h"
#include "visual/overview/DifferencesPanel.h"
#include "visual/overview/OverviewStrip.h"
#include "visual/overview/PaneConnectors.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>

namespace velmark {

namespace {

// Store values (DWORD, 0 or 1) under the program's key.
constexpr std::u16string_view kAlignedValue = u"AlignedView";
constexpr std::u16string_view kPanelValue = u"DifferencesPanel";

// Matches the exact text "&View", mnemonic included; when no menu carries that text, a new View
// menu is appended to the menu bar.
QMenu* ViewMenu(MainWindow& window)
{
    for (QAction* action : window.menuBar()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("&View"))
            return action->menu();
    }
    return window.menuBar()->addMenu(QStringLiteral("&View"));
}

bool Stored(MainWindow& window, std::u16string_view name)
{
    // A value that is missing reads as 0 through value_or and counts as off; any nonzero DWORD
    // counts as on.
    return window.Session().store.ReadDword(kRecentKey, name).value_or(0) != 0;
}

void Store(MainWindow& window, std::u16string_view name, bool on)
{
    // Remembered at once: the settings written at exit do not hold these values.
    (void)window.Session().store.WriteDword(kRecentKey, name, on ? 1 : 0);
}

// Puts `widget` where `old` stands (in a splitter or as the central widget). In a splitter it
// takes over the old widget's stretch, so the split between panes and editor stays even.
void ReplaceWith(MainWindow& window, QWidget* old, QWidget* widget)
{
    // The central case needs takeCentralWidget because setCentralWidget deletes the widget it
    // replaces, and `old` must live on inside the stack. When `old` sits in neither place, nothing
    // is replaced and `widget` keeps no parent.
    if (auto* outer = qobject_cast<QSplitter*>(old->parentWidget())) {
        widget->setSizePolicy(old->sizePolicy());
        outer->replaceWidget(outer->indexOf(old), widget);
    }
    else if (window.centralWidget() == old && window.takeCentralWidget())
        window.setCentralWidget(widget);
}

// Each pane with its overview strip beside the scroll bar.
void AddStrips(TreePanes& panes, QSplitter& splitter, DifferenceOverview& overview)
{
    for (int side = 0; side < 2; ++side) {
        XMLTreeView& pane = panes.Pane(side);
        auto* holder = new QWidget;
        holder->setObjectName(side == 0 ? QStringLiteral("LeftPaneArea") : QStringLiteral("RightPaneArea"));
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The pane must leave the splitter before the layout adopts it: once it is reparented into
        // the holder, indexOf(&pane) would no longer find it. The holder takes the same index, so
        // handle 1 still lies between the two panes.
        splitter.replaceWidget(splitter.indexOf(&pane), holder);
        // Stretch 1 gives the pane all the width beyond the strip's fixed width.
        layout->addWidget(&pane, 1);
        layout->addWidget(new OverviewStrip(overview, side, holder));
        // Reparenting through the layout leaves the pane hidden, so it is shown again here.
        pane.show();
    }
}

}  // namespace

void InstallDifferenceViews(MainWindow& window)
{
    TreePanes& panes = window.Panes();
    auto* overview = new DifferenceOverview(panes, &window);
    overview->setObjectName(QStringLiteral("DifferenceOverview"));
    // The panes' parent must be a splitter; otherwise nothing more is installed, neither strips
    // nor menu actions nor panel.
    auto* splitter = qobject_cast<QSplitter*>(panes.Left().parentWidget());
    if (!splitter)
        return;
    AddStrips(panes, *splitter, *overview);
    // The wider handle gives the connector lines room to slant.
    splitter->setHandleWidth(12);
    // PaneConnectors takes the splitter as its QObject parent, which owns and deletes it.
    new PaneConnectors(panes, *splitter);

    // The aligned view takes the panes' place while it is chosen.
    auto* stack = new QStackedWidget;
    stack->setObjectName(QStringLiteral("PaneStack"));
    // The stack must take the splitter's place before addWidget(splitter): adding reparents the
    // splitter to the stack, after which ReplaceWith would no longer find the outer splitter or
    // central widget.
    ReplaceWith(window, splitter, stack);
    stack->addWidget(splitter);
    auto* aligned = new AlignedView(panes, stack);
    stack->addWidget(aligned);

    QMenu* view = ViewMenu(window);
    view->addSeparator();
    auto* alignedAction = new QAction(QStringLiteral("&Aligned"), &window);
    alignedAction->setObjectName(QStringLiteral("ViewAligned"));
    alignedAction->setCheckable(true);
    alignedAction->setToolTip(QStringLiteral("Partners on the same row, gaps facing elements without partner"));
    view->addAction(alignedAction);
    const auto showAligned = [stack, splitter, aligned](bool on) {
        stack->setCurrentWidget(on ? static_cast<QWidget*>(aligned) : splitter);
        aligned->SetActive(on);
        if (on)
            aligned->setFocus();
    };
    // The window is the connection's context, so the connection ends with the window; each toggle
    // also writes the choice to the store.
    QObject::connect(alignedAction, &QAction::toggled, &window, [&window, showAligned](bool on) {
        showAligned(on);
        Store(window, kAlignedValue, on);
    });

    auto* panel = new DifferencesPanel(*overview, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, panel);
    auto* panelAction = new QAction(QStringLiteral("Differences &Panel"), &window);
    panelAction->setObjectName(QStringLiteral("ViewDifferencesPanel"));
    panelAction->setCheckable(true);
    view->addAction(panelAction);
    QObject::connect(panelAction, &QAction::toggled, panel, &QWidget::setVisible);
    QObject::connect(panel, &QDockWidget::visibilityChanged, panelAction, [panel, panelAction, &window] {
        // Hidden with its window (minimized, closing) it stays chosen.
        if (!window.isVisible() || window.isMinimized())
            return;
        // Reads the dock's own hidden state rather than the signal's argument, and keeps the
        // action and the store in step with it.
        const bool shown = !panel->isHidden();
        panelAction->setChecked(shown);
        Store(window, kPanelValue, shown);
    });

    const bool alignedStored = Stored(window, kAlignedValue);
    // setChecked emits toggled only on a change of state. From unchecked, a stored on runs the
    // toggled handler, which writes the same value back. A stored off emits nothing, so
    // showAligned is called directly to show the panes page and pass SetActive(false).
    alignedAction->setChecked(alignedStored);
    showAligned(alignedStored);
    const bool panelStored = Stored(window, kPanelValue);
    panelAction->setChecked(panelStored);
    // Set directly for the same reason: a stored off leaves the action unchanged, so no toggled
    // signal reaches setVisible.
    panel->setVisible(panelStored);
}

}  // namespace velmark
