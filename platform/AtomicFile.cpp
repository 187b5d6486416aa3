/*
 * Replaces files atomically, and reads whole files up to a size limit. AtomicReplacement::Open
 * creates a uniquely named temporary file beside the target, Write appends bytes to it, and Commit
 * syncs and closes it, renames it over the target and flushes the folder. Any failure is kept in
 * m_failure and discards the temporary file, so later Writes refuse and Commit returns the stored
 * failure. The destructor discards whatever Commit did not complete.
 */
#include "platform/AtomicFile.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace velmark {

IoResult IoResult::Failure(int error, std::string path, std::string_view action)
{
    IoResult result;
    result.error = error;
    // Example message: "cannot write /d/r.xml: " followed by the system's text for the error.
    result.message = std::string(action) + " " + path + ": " + ToUtf8(SystemErrorMessage(error));
    result.path = std::move(path);
    return result;
}

namespace {

// 0, or kForeignLink when `path` is a symbolic link of another user. The rename replaces a link
// itself, never its target; a link of another user is not replaced either.
int LinkError(const std::string& path)
{
    struct stat info {};
    // lstat inspects the link itself; a missing path or any other kind of file gives 0.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    return info.st_uid == ::geteuid() ? 0 : kForeignLink;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "r.xml" gives ".", "/r.xml" gives "/", and "d/r.xml" gives "d".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Process id, time and a counter make the name unique among processes and threads;
// O_EXCL settles what is left.
std::string TempName(const std::string& path, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    // With no slash, rfind gives npos, and npos + 1 is 0, so the whole path is the base name.
    const std::string base = path.substr(path.rfind('/') + 1);
    // For "d/r.xml": "d/.r.xml.tmp-" followed by the pid, the counter and the time, separated by
    // '-'. WriterOf reads the pid back from this form.
    return folder + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(std::time(nullptr) ^ attempt);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            // An interrupted write is retried, and a short write continues with the remaining
            // bytes.
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is already done when this runs, so a failure here only weakens durability;
// it is not reported.
void FlushFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The process id in a temporary name after `prefix` (".NAME.tmp-"), or 0.
pid_t WriterOf(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix) return 0;
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    size_t i = 0;
    // At most 9 digits are read, so the number fits in pid_t, and they must be followed by '-'.
    // Example: "1234-0-..." after the prefix gives 1234.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && i < 9; ++i) pid = pid * 10 + (name[i] - '0');
    return (i > 0 && i < name.size() && name[i] == '-') ? pid : 0;
}

// Removes the temporary files of `path` that writers killed while writing left behind: files of
// this user whose writer's process no longer runs.
void RemoveStaleTemps(const std::string& path)
{
    const std::string prefix = "." + path.substr(path.rfind('/') + 1) + ".tmp-";
    DIR* folder = ::opendir(FolderOf(path).c_str());
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t pid = WriterOf(entry->d_name, prefix);
        // Only ESRCH means the writer is gone. A process that exists but cannot be signalled
        // (EPERM) keeps its files, and this process's own temporary files are left alone.
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW inspects the entry itself: only regular files of this user are
        // removed.
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

int CreateTemp(const std::string& target, std::string& tempPath)
{
    // O_EXCL fails on an existing name, and only that case leads to another attempt. Any other
    // error returns -1 at once, with errno set for the caller.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(target, attempt);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

AtomicReplacement::~AtomicReplacement()
{
    Discard();
}

IoResult AtomicReplacement::Open(const std::string& path)
{
    // Opening again drops the temporary file of an earlier, uncommitted Open.
    Discard();
    m_path = path;
    m_failure = IoResult();
    if (const int error = LinkError(path); error != 0) return m_failure = IoResult::Failure(error, path, "cannot write");
    RemoveStaleTemps(path);
    m_fd = CreateTemp(path, m_tempPath);
    if (m_fd < 0) return m_failure = IoResult::Failure(errno, path, "cannot create a temporary file beside");
    struct stat old {};
    // An existing regular file passes its permission bits to the replacement; a new file keeps the
    // mode that 0666 and the umask gave it.
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(m_fd, old.st_mode & 07777) != 0) {
        m_failure = IoResult::Failure(errno, path, "cannot set the permissions of");
        // Discard closes the descriptor, so later Writes return false and Commit returns this
        // failure.
        Discard();
    }
    return m_failure;
}

bool AtomicReplacement::Write(std::string_view bytes)
{
    if (m_fd < 0 || !m_failure.Ok()) return false;
    if (WriteAll(m_fd, bytes)) return true;
    m_failure = IoResult::Failure(errno, m_path, "cannot write");
    Discard();
    return false;
}

IoResult AtomicReplacement::Commit()
{
    // Without an open file, Commit returns the stored failure, or EBADF when none is stored.
    if (m_fd < 0) return m_failure.Ok() ? IoResult::Failure(EBADF, m_path, "cannot write") : m_failure;
    const auto fail = [&](const char* action) {
        m_failure = IoResult::Failure(errno, m_path, action);
        Discard();
        return m_failure;
    };
    // Syncing before the rename means the target never names a file whose content is not yet on
    // disk.
    if (::fsync(m_fd) != 0) return fail("cannot flush");
    const int fd = m_fd;
    // Cleared before close, so the Discard in fail does not close the descriptor a second time.
    m_fd = -1;
    if (::close(fd) != 0) return fail("cannot close");
    // A link of another user planted while the file was written is not replaced either.
    if (const int error = LinkError(m_path); error != 0) {
        // fail takes the error from errno, so kForeignLink is placed there.
        errno = error;
        return fail("cannot write");
    }
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return fail("cannot replace");
    // Cleared after the rename, so a later Discard cannot unlink the new file under its target
    // name.
    m_tempPath.clear();
    FlushFolder(FolderOf(m_path));
    return {};
}

void AtomicReplacement::Discard()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

IoResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    AtomicReplacement file;
    if (IoResult opened = file.Open(path); !opened.Ok()) return opened;
    if (!file.Write(bytes)) return file.Failure();
    return file.Commit();
}

IoResult ReadWholeFile(const std::string& path, std::string& bytes, bool& found, uint64_t limit)
{
    bytes.clear();
    found = false;
    // Without blocking: opening a pipe would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return IoResult::Failure(errno, path, "cannot open");
    }
    found = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // When fstat fails, info stays zeroed and the error is kNotRegularFile.
        const int error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return IoResult::Failure(error, path, "cannot read");
    }
    // The size is checked before reading, and the loop below checks again in case the file grew.
    if (static_cast<uint64_t>(info.st_size) > limit) {
        ::close(fd);
        return IoResult::Failure(EFBIG, path, "cannot read");
    }
    bytes.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        if (bytes.size() > limit) {  // grown since it was measured
            ::close(fd);
            bytes.clear();
            return IoResult::Failure(EFBIG, path, "cannot read");
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return IoResult::Failure(error, path, "cannot read");
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return {};
}

}  // namespace velmark
