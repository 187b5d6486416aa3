#pragma once
// Facts about the running process and its terminal.

#include <string>

namespace velmark {

// True when the process has a controlling terminal, that is when "/dev/tty" can be opened.
// This is the stand-in for "the calling process has a console window": it holds for a
// program started from a shell even when its standard streams are redirected to files,
// and fails for a program started from the desktop or detached with setsid, even when
// one of its streams happens to be a terminal device it inherited.
bool HasControllingTerminal();

// True when standard output is a terminal device (it is not redirected to a file or a pipe).
bool StandardOutputIsTerminal();

// The folder holding the running executable (from /proc/self/exe), without a trailing
// "/"; empty when it cannot be determined.
std::string ExecutableDir();

}  // namespace velmark
