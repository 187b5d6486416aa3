/*
 * Thin wrappers over open, close, lstat, access and getuid that report errno values.
 */
#include "platform/FileAccess.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmark {

int OpenForReading(const std::string& path, int& fd)
{
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd < 0 ? errno : 0;
}

void CloseDescriptor(int fd) { ::close(fd); }

int ReplaceRefusal(const std::string& path)
{
    struct stat info {};
    // lstat examines a link itself, so a link is judged by its own entry and not by its target.
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    if (S_ISLNK(info.st_mode))
        return 0;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    // access checks with the real user id, the same one CurrentUserId reports.
    if (::access(path.c_str(), W_OK) != 0)
        return errno;
    // The super-user passes every access test: a file made read-only for all stays read-only.
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return 0;
}

unsigned CurrentUserId() { return static_cast<unsigned>(::getuid()); }

}  // namespace velmark
