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
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    return info.st_uid == ::geteuid() ? 0 : kForeignLink;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Process id, time and a counter make the name unique among processes and threads;
// O_EXCL settles what is left.
std::string TempName(const std::string& path, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(path.rfind('/') + 1);
    return folder + "/." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(std::time(nullptr) ^ attempt);
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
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
        if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::fstatat(::dirfd(folder), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

int CreateTemp(const std::string& target, std::string& tempPath)
{
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(target, attempt);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

IoResult WriteFileAtomically(const std::string& path, std::string_view bytes)
{
    if (const int error = LinkError(path); error != 0) return IoResult::Failure(error, path, "cannot write");
    const std::string& target = path;
    RemoveStaleTemps(target);
    std::string tempPath;
    const int fd = CreateTemp(target, tempPath);
    if (fd < 0) return IoResult::Failure(errno, path, "cannot create a temporary file beside");

    const auto fail = [&](const char* action) {
        const int error = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        return IoResult::Failure(error, path, action);
    };
    struct stat old {};
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        return fail("cannot set the permissions of");
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    if (::fsync(fd) != 0) return fail("cannot flush");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return IoResult::Failure(error, path, "cannot close");
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        return IoResult::Failure(error, path, "cannot replace");
    }
    FlushFolder(FolderOf(target));
    return {};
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
        const int error = S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
        ::close(fd);
        return IoResult::Failure(error, path, "cannot read");
    }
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
