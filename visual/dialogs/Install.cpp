/*
 * Binds the dialog commands to the main window. Each lambda captures the window by pointer. The
 * two ignore commands share one handler that gets the command id, and so do the two key element
 * commands. The options dialog can also be opened through the optionsDialogRequested signal, which
 * reaches the same OptionsCommand as the menu command.
 */
#include "visual/shell/Features.h"

#include "visual/dialogs/IgnoreCommands.h"
#include "visual/dialogs/OptionsCommands.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/MainWindow.h"

namespace velmark {

void InstallDialogs(MainWindow& window)
{
    using namespace cmd;
    MainWindow* w = &window;
    window.OnCommand(kIgnoreElements, [w] { IgnoreElementCommand(*w, kIgnoreElements); });
    window.OnCommand(kIgnoreParticular, [w] { IgnoreElementCommand(*w, kIgnoreParticular); });
    window.OnCommand(kIgnoredElementsDialog, [w] { IgnoredElementsCommand(*w); });
    window.OnCommand(kKeyAttribute, [w] { KeyAttributeCommand(*w); });
    window.OnCommand(kKeyElement, [w] { KeyElementCommand(*w, kKeyElement); });
    window.OnCommand(kKeyElementSecond, [w] { KeyElementCommand(*w, kKeyElementSecond); });
    window.OnCommand(kOptions, [w] { OptionsCommand(*w); });
    window.OnCommand(kFontTree, [w] { TreeFontCommand(*w); });
    QObject::connect(w, &MainWindow::optionsDialogRequested, w, [w] { OptionsCommand(*w); });
}

}  // namespace velmark
