/*
 * Creates, accepts on and removes a listening Unix domain socket. ListenPrivately binds it under a
 * temporary name, restricts it to the owner, starts listening and renames it over the target path.
 * It then records the file's device and inode. CloseListening removes the path only while those
 * still match, and that record is what links the two calls.
 */
#include "platform/LocalSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace velmark {
namespace {

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    // Zeroing first leaves the path NUL-terminated; a path of sizeof sun_path bytes or more is
    // refused because that NUL must fit too.
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// A short name in the folder of `path` for binding before the socket is made private and moved
// into place: short, because a socket's whole path must fit its address.
std::string TemporaryName(const std::string& path)
{
    // The counter is shared by all threads, so two calls in one process never get the same name,
    // e.g. ".s4711-0" and then ".s4711-1".
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const std::string folder = slash != std::string::npos ? path.substr(0, slash + 1) : std::string();
    return folder + ".s" + std::to_string(static_cast<long long>(::getpid())) + "-" +
           std::to_string(counter.fetch_add(1));
}

}  // namespace

bool FitsSocketAddress(const std::string& path)
{
    sockaddr_un address{};
    return FillAddress(path, address);
}

int ListenPrivately(const std::string& path, ListeningSocket& out)
{
    out = {};
    std::string temporary = TemporaryName(path);
    sockaddr_un bound{};
    if (!FillAddress(temporary, bound)) {
        // A folder too long for the short name: bound in place (made private at once).
        temporary = path;
        if (!FillAddress(temporary, bound))
            return ENAMETOOLONG;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return errno;
    struct stat info{};
    // The order matters: chmod comes before listen and rename, so nobody else can connect before
    // the mode is 0600. The lstat after the rename records the identity that CloseListening
    // checks.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0 &&
                    ::chmod(temporary.c_str(), 0600) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
                    ::rename(temporary.c_str(), path.c_str()) == 0 && ::lstat(path.c_str(), &info) == 0;
    if (!ok) {
        // errno is taken before unlink and close, which may overwrite it.
        const int error = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        return error;
    }
    out.fd = fd;
    out.device = static_cast<std::uint64_t>(info.st_dev);
    out.inode = static_cast<std::uint64_t>(info.st_ino);
    return 0;
}

void CloseListening(ListeningSocket& socket, const std::string& path)
{
    if (!socket.Open())
        return;
    ::close(socket.fd);
    socket.fd = -1;
    struct stat info{};
    if (::lstat(path.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_dev) == socket.device &&
        static_cast<std::uint64_t>(info.st_ino) == socket.inode)
        ::unlink(path.c_str());
}

int AcceptConnection(const ListeningSocket& socket, int& fd)
{
    fd = ::accept4(socket.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return fd < 0 ? errno : 0;
}

void RemovePath(const std::string& path) { ::unlink(path.c_str()); }

}  // namespace velmark
