#include "platform/FileStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/StoreFormat.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {

namespace {

// Holds the writers' exclusive lock while it lives.
class WriterLock {
public:
    ~WriterLock()
    {
        if (m_fd >= 0) ::close(m_fd);  // closing the descriptor releases the lock
    }

    // Waits at most `wait` for the lock: a program that holds it for ever (stopped, or stuck on
    // a dead network folder) must not freeze this one; the caller reports kLockHeld. The wait
    // itself is the kernel's (first come, first served among the waiters), on a helper thread; a
    // helper whose wait was given up closes its descriptor as soon as the lock comes, which
    // releases it again at once.
    IoResult Acquire(const std::string& path, std::chrono::milliseconds wait)
    {
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
        // A lock file this user cannot write to can still be locked through a
        // read-only descriptor; the real failure then comes from writing the store.
        if (m_fd < 0 && (errno == EACCES || errno == EROFS))
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (m_fd < 0) return IoResult::Failure(errno, path, "cannot open the lock file");
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) return {};
        if (errno != EWOULDBLOCK && errno != EINTR) return IoResult::Failure(errno, path, "cannot lock");

        struct Wait {
            std::mutex mutex;
            std::condition_variable done;
            bool locked = false;
            bool abandoned = false;
            int error = 0;
        };
        const auto shared = std::make_shared<Wait>();
        std::thread([shared, fd = m_fd] {
            int error = 0;
            while (::flock(fd, LOCK_EX) != 0) {
                if (errno != EINTR) {
                    error = errno;
                    break;
                }
            }
            const std::lock_guard lock(shared->mutex);
            if (shared->abandoned) {
                ::close(fd);
                return;
            }
            shared->locked = true;
            shared->error = error;
            shared->done.notify_all();
        }).detach();
        std::unique_lock lock(shared->mutex);
        if (!shared->done.wait_for(lock, wait, [&] { return shared->locked; })) {
            shared->abandoned = true;
            m_fd = -1;  // the helper closes it
            return IoResult::Failure(kLockHeld, path, "cannot lock");
        }
        if (shared->error != 0) return IoResult::Failure(shared->error, path, "cannot lock");
        return {};
    }

private:
    int m_fd = -1;
};

IoResult MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return IoResult::Failure(errno, part, "cannot create the folder");
        if (slash == std::string::npos) return {};
    }
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
        return found->pw_dir;
    return "/";
}

std::string Timestamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Clears a flag when the batch returns or throws.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }

private:
    bool& m_flag;
};

}  // namespace

std::string FileStore::DefaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and is ignored.
    if (config && config[0] == '/') return std::string(config) + "/Velmark";
    const std::string home = HomeFolder();
    return (home == "/" ? "" : home) + "/.config/Velmark";
}

FileStore::FileStore(std::string folder, Access access, MessageRouter* router)
    : m_folder(std::move(folder)), m_access(access), m_router(router)
{
    m_path = m_folder + "/" + kFileName;
    Reload();
}

IoResult FileStore::Reload()
{
    m_tree = StoreTree();
    std::string bytes;
    bool found = false;
    m_lastLoad = ReadWholeFile(m_path, bytes, found, kStoreFileLimit);
    if (!m_lastLoad.Ok() || !found) return m_lastLoad;

    std::string reason;
    if (ParseStore(bytes, m_tree, reason)) return m_lastLoad;
    if (m_access == Access::ReadOnly) {
        ReportUnreadable(reason, {});
        return m_lastLoad;
    }
    // Another program may be replacing the file right now; only what is still unreadable
    // under the lock is moved aside.
    WriterLock lock;
    if (!lock.Acquire(m_folder + "/" + kLockName, m_lockWait).Ok()) {
        ReportUnreadable(reason, {});
        return m_lastLoad;
    }
    m_lastLoad = ReadLocked(m_tree);
    return m_lastLoad;
}

IoResult FileStore::ReadLocked(StoreTree& tree)
{
    tree = StoreTree();
    std::string bytes;
    bool found = false;
    const IoResult read = ReadWholeFile(m_path, bytes, found, kStoreFileLimit);
    if (!read.Ok() || !found) return read;
    std::string reason;
    if (ParseStore(bytes, tree, reason)) return {};
    return SetAside(reason);
}

IoResult FileStore::SetAside(const std::string& reason)
{
    const std::string base = m_path + ".bad-" + Timestamp();
    std::string keptAs = base;
    for (int n = 1; Exists(keptAs); ++n) keptAs = base + "-" + std::to_string(n);
    if (::rename(m_path.c_str(), keptAs.c_str()) != 0) {
        const IoResult failure = IoResult::Failure(errno, m_path, "cannot move aside the unreadable");
        ReportUnreadable(reason, {});
        return failure;
    }
    ReportUnreadable(reason, keptAs);
    return {};
}

void FileStore::ReportUnreadable(const std::string& reason, const std::string& keptAs)
{
    if (m_reported || !m_router) return;
    m_reported = true;
    std::string text = "The settings file\n" + m_path + "\ncannot be read (" + reason + ").\n";
    text += keptAs.empty() ? "The default settings are used."
                           : "It has been kept as\n" + keptAs + "\nand the default settings are used.";
    // Handed over as the argument so that "%s" or "$" in a path stays as it is.
    m_router->Show(u"%s", u"Settings", MessageIcon::Warning, FromUtf8(text));
}

IoResult FileStore::Update(const Batch& batch)
{
    if (m_access == Access::ReadOnly) return IoResult::Failure(EROFS, m_path, "read-only store, not written:");
    if (m_updating) return IoResult::Failure(EDEADLK, m_path, "nested update of");
    const FlagGuard guard(m_updating);

    IoResult result = MakeFolders(m_folder);
    if (!result.Ok()) return result;
    WriterLock lock;
    // After one wait in vain the next writes of this store wait only briefly, so that a program
    // saving several groups of settings on exit does not wait for each in turn.
    const std::chrono::milliseconds wait = m_lockWasHeld ? std::min(m_lockWait, kShortLockWait) : m_lockWait;
    result = lock.Acquire(m_folder + "/" + kLockName, wait);
    m_lockWasHeld = result.error == kLockHeld;
    if (!result.Ok()) return result;

    StoreTree current;
    result = ReadLocked(current);
    if (!result.Ok()) return result;
    StoreTree changed = current;
    batch(changed);
    m_tree = std::move(current);
    if (changed.Rejected()) return IoResult::Failure(EINVAL, m_path, "invalid key path in a change to");
    if (changed == m_tree) return {};

    result = WriteFileAtomically(m_path, FormatStore(changed));
    if (result.Ok()) m_tree = std::move(changed);
    return result;
}

}  // namespace velmark
