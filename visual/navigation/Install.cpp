#include "visual/shell/Features.h"

#include "visual/shell/MainWindow.h"

namespace velmark {

void InstallNavigation(MainWindow&) {}

}  // namespace velmark
