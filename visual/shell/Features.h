#pragma once
// The features of the main window that live in folders of their own. Each attaches its commands
// (MainWindow::OnCommand), its enabling (MainWindow::commandsUpdated) and its reactions to the
// panes when the window is built.
namespace velmark {

class MainWindow;

// Difference navigation, Find, the element operations and saving (visual/navigation).
void InstallNavigation(MainWindow& window);
// Ignore and key dialogs, the Options dialog and the fonts (visual/dialogs).
void InstallDialogs(MainWindow& window);
// The XML element window below the panes (visual/editor).
void InstallElementWindow(MainWindow& window);
// Help, Tip of the Day, About, XML to CSV, the web pages and Compare Folders (visual/helptools).
void InstallHelpAndTools(MainWindow& window);
// The aligned view, the overview strips beside the panes, the connectors between them and the
// Differences panel (visual/aligned, visual/overview); after the element window took its place.
void InstallDifferenceViews(MainWindow& window);

}  // namespace velmark
