#pragma once
// The program with its window: the application object, the store, the library and the main
// window, until the window is closed.

#include "folders/scan/CommandLine.h"

namespace velmark {

int RunWindowProgram(int argc, char** argv, const CommandLine& commandLine);

}  // namespace velmark
