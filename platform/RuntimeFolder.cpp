/*
 * Picks a folder for this user's sockets. It takes the given candidate, or a per-user folder under
 * the base, only when lstat shows a directory owned by the effective user with no group or other
 * permission bits.
 */
#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmark {

namespace {

bool IsPrivateFolder(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) == 0;
}

}  // namespace

std::string PrivateRuntimeFolder(const char* candidate, const std::string& fallbackBase)
{
    if (candidate && candidate[0] == '/' && IsPrivateFolder(candidate)) return candidate;
    const std::string own = fallbackBase + "/velmark-runtime-" + std::to_string(::geteuid());
    // A folder of that name made by someone else, or opened up, is not used.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(own) ? own : std::string();
}

bool SocketBelongsToUser(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace velmark
