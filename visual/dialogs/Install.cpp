#include "visual/shell/Features.h"

#include "visual/shell/MainWindow.h"

namespace velmark {

void InstallDialogs(MainWindow&) {}

}  // namespace velmark
