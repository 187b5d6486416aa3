#include "folders/window/WindowProgram.h"

#include <QApplication>

#include "folders/scan/PairComparer.h"
#include "folders/window/FolderWindow.h"
#include "library/tarvex.h"
#include "platform/FileStore.h"

namespace velmark {

int RunWindowProgram(int argc, char** argv, const CommandLine& commandLine)
{
    QApplication application(argc, argv);
    MessageRouter storeRouter;
    FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadWrite, &storeRouter);
    TarvexComparer comparer(TarvexFunctions{&CompareXMLW, &GetTARVEXVersion, &ClearMem});
    WindowSetup setup;
    setup.commandLine = commandLine;
    setup.store = &store;
    FolderWindow window(comparer, std::move(setup));
    window.show();
    return application.exec();
}

}  // namespace velmark
