/*
 * Answers questions about one path through stat, lstat, access and open, returning errno values or
 * empty optionals, and appends bytes to a file in one opening.
 */
#include "platform/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace velmark {

std::optional<FileIdentity> IdentifyFile(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<std::uint64_t> RegularFileSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

int ReadAccessError(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
}

int RegularFileOpenError(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO that has no writer from blocking the open; fstat then checks the
    // very file that was opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info {};
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    ::close(fd);
    return error;
}

int ReplacementError(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return 0;
        if (S_ISDIR(info.st_mode)) return EISDIR;
        // An existing file that is writable still goes on to the folder check below.
        if (::access(path.c_str(), W_OK) != 0) return errno;
    } else if (errno != ENOENT) {
        return errno;
    }
    const std::size_t slash = path.rfind('/');
    // The folder of the path: "a/b.txt" gives "a", "/b.txt" gives "/" (length 1 when the slash
    // comes first), and "b.txt" gives ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

std::string CurrentFolder()
{
    std::string buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), buffer.size()))
        return {};
    // getcwd writes a terminated string, so the buffer is cut at the terminator.
    buffer.resize(std::char_traits<char>::length(buffer.data()));
    return buffer;
}

int AppendToFile(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    int error = fd < 0 ? errno : 0;
    // Retries after EINTR and continues after partial writes. A write of 0 bytes becomes EIO,
    // because the loop would otherwise never end.
    for (std::size_t done = 0; error == 0 && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    // A close error is reported only when nothing failed before it.
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

}  // namespace velmark
