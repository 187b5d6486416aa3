/*
 * Wires the message router to the window's sink and the read-write store to that router, then
 * fills the session's settings, colours and tree font from the store when ReadStore is called.
 */
#include "visual/shell/ShellSession.h"

#include "settings/store/StoreSettings.h"

namespace velmark {

// The header declares `store` after `router`, so the router whose address the store receives is
// already constructed here.
ShellSession::ShellSession(MessageSink& sink, const std::string& storeFolder)
    : boxes(sink), router(&sink), store(storeFolder, FileStore::Access::ReadWrite, &router)
{
    // The window reports in boxes only.
    router.SetConsoleOutput(false);
}

bool ShellSession::ReadStore()
{
    const bool reset = ReadAllSettings(store, options, visual);
    ReadColors(store, colors);
    treeFont = ReadFont(store, FontKey::Tree, LogicalFont{});
    return reset;
}

}  // namespace velmark
