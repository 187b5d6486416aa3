#include "platform/AtomicFile.h"

#include <fcntl.h>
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
    char buffer[256];
    IoResult result;
    result.error = error;
    result.message = std::string(action) + " " + path + ": " + strerror_r(error, buffer, sizeof buffer);
    result.path = std::move(path);
    return result;
}

namespace {

// A write into a symbolic link must replace the file it names, not the link.
std::string ResolveTarget(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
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
    const std::string target = ResolveTarget(path);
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
    if (::stat(target.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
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

IoResult ReadWholeFile(const std::string& path, std::string& bytes, bool& found)
{
    bytes.clear();
    found = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return IoResult::Failure(errno, path, "cannot open");
    }
    found = true;
    char buffer[65536];
    for (;;) {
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
