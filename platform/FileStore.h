#pragma once
// The settings store kept in one text file per user (format: StoreFormat.h), by default
// $XDG_CONFIG_HOME/Velmark/Recent.store, or ~/.config/Velmark/Recent.store.
//
// Readers read the whole file without locking: writers replace it by renaming a complete
// temporary file over it, so a reader sees the old or the new contents, never a mix.
// Writers serialise on an exclusive lock of a separate file beside it ("Recent.store.lock",
// never removed; waited for a few seconds at most), and under that lock re-read the file, apply their batch and replace it;
// so no writer loses the values another one wrote.
//
// A file that cannot be parsed is not overwritten blindly: a writable store moves it aside
// as "Recent.store.bad-YYYYMMDD-HHMMSS" (under the lock), reports that once through the
// message router, and goes on with empty contents (the callers' defaults). A read-only store
// leaves the file where it is, reports once and reads nothing from it.

#include <chrono>
#include <string>

#include "platform/MessageOutput.h"
#include "platform/Store.h"

namespace velmark {

class FileStore : public SettingsStore {
public:
    enum class Access {
        ReadWrite,
        ReadOnly,  // never creates, moves or writes anything (the comparison library)
    };

    static constexpr const char* kFileName = "Recent.store";
    static constexpr const char* kLockName = "Recent.store.lock";

    // $XDG_CONFIG_HOME/Velmark when XDG_CONFIG_HOME is an absolute path, otherwise
    // $HOME/.config/Velmark (the password database's home folder when HOME is not set).
    static std::string DefaultFolder();

    // Opens the store in `folder` and reads it (see LastLoad). The folder is created, with
    // its parents, by the first Update. `router` (not owned, may be null) receives the
    // report about an unreadable file.
    FileStore(std::string folder, Access access, MessageRouter* router = nullptr);

    const std::string& FilePath() const { return m_path; }

    const StoreTree& Snapshot() const override { return m_tree; }
    // A missing file is not an error (empty contents); neither is an unparsable one, which
    // is handled as described above. A file that cannot be read leaves empty contents and
    // returns the error.
    IoResult Reload() override;
    // Fails with EROFS on a read-only store, and with the system's error when the folder,
    // the lock or the file cannot be made, read or written. A batch that changes nothing
    // writes nothing.
    IoResult Update(const Batch& batch) override;

    const IoResult& LastLoad() const { return m_lastLoad; }

    // How long a writer waits for the lock before it gives up with kLockHeld; after that, until a
    // write gets the lock again, at most kShortLockWait.
    static constexpr std::chrono::milliseconds kDefaultLockWait{3000};
    static constexpr std::chrono::milliseconds kShortLockWait{200};
    void SetLockWait(std::chrono::milliseconds wait) { m_lockWait = wait; }

private:
    IoResult ReadLocked(StoreTree& tree);
    IoResult SetAside(const std::string& reason);
    void ReportUnreadable(const std::string& reason, const std::string& keptAs);

    std::string m_folder;
    std::string m_path;
    Access m_access;
    MessageRouter* m_router;
    StoreTree m_tree;
    IoResult m_lastLoad;
    bool m_reported = false;
    bool m_updating = false;
    std::chrono::milliseconds m_lockWait = kDefaultLockWait;
    bool m_lockWasHeld = false;
};

}  // namespace velmark
