#pragma once
// The program with its window: the application object, the store, the library and the main
// window, until the window is closed.

namespace velmark {

// The command line is read after the application object took its own options (such as
// -geometry). Without a display the program says so and ends with status 2.
int RunWindowProgram(int argc, char** argv);

}  // namespace velmark
