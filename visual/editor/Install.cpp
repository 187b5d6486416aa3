/*
 * Creates an element window for the main window and makes the open-editor command call its Toggle.
 */
#include "visual/shell/Features.h"

#include "visual/editor/ElementWindow.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/MainWindow.h"

namespace velmark {

void InstallElementWindow(MainWindow& window)
{
    auto* elementWindow = new ElementWindow(window);
    window.OnCommand(cmd::kOpenEditor, [elementWindow] { elementWindow->Toggle(); });
}

}  // namespace velmark
