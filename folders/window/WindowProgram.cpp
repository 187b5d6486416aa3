/*
 * The program first checks for a display, before any application object exists. It builds the
 * command line from argv after QApplication has removed its own options, opens the per-user store
 * read-write in its default folder, and wraps the library's functions in a comparer. It then runs
 * the window until the event loop ends, and a termination signal ends the window through
 * EndOnSignal.
 */
#include "folders/window/WindowProgram.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <string>
#include <vector>

#include "folders/scan/CommandLine.h"
#include "folders/scan/PairComparer.h"
#include "folders/window/FolderWindow.h"
#include "folders/window/TerminationSignals.h"
#include "library/tarvex.h"
#include "platform/FileStore.h"
#include "platform/Utf.h"

namespace velmark {

int RunWindowProgram(int argc, char** argv)
{
    // Any one of the three variables lets the program go on; with none of them it ends with status
    // 2 before creating the application object.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("dorvane: no display for the window; \"dorvane FIRST SECOND [OPTIONS-FILE] --TEST\" "
                   "compares without one\n",
                   stderr);
        return 2;
    }
    QApplication application(argc, argv);
    // The installed icon of the desktop's theme (none in a build tree: the window has no icon).
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("dorvane")));
    std::vector<std::u16string> tokens;
    // argv[0] is included, and at most kMaxCommandTokens tokens are taken; any further arguments
    // are dropped.
    for (int i = 0; i < argc && tokens.size() < kMaxCommandTokens; ++i)
        tokens.push_back(PathFromNative(argv[i]));
    const CommandLine commandLine = CommandLine::FromTokens(std::move(tokens));
    MessageRouter storeRouter;
    FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadWrite, &storeRouter);
    TarvexComparer comparer(TarvexFunctions{&CompareXMLW, &GetTARVEXVersion, &ClearMem});
    WindowSetup setup;
    setup.commandLine = commandLine;
    setup.store = &store;
    FolderWindow window(comparer, std::move(setup));
    // Declared after the window, so it is destroyed first and the previous signal handlers return
    // while the window still exists.
    TerminationSignals terminations;
    QObject::connect(&terminations, &TerminationSignals::received, &window, &FolderWindow::EndOnSignal);
    window.show();
    return application.exec();
}

}  // namespace velmark
