#pragma once
// The system calls of a listening local (Unix domain) socket: bound privately and moved into
// place, accepting connections, closed and removed while it is still its own. The event loop
// and the connections themselves stay with the caller. Error results are errno values, 0
// meaning "fine".

#include <cstdint>
#include <string>

namespace velmark {

// A socket listening at a path, with the identity of its file there.
struct ListeningSocket {
    int fd = -1;  // non-blocking, closed on exec
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    bool Open() const { return fd >= 0; }
};

// Whether `path` fits a socket address (108 bytes with the NUL).
bool FitsSocketAddress(const std::string& path);

// Listens at `path` (which must fit): bound under a short temporary name in the same folder
// (in place when that folder is too long for it), made private to the user (0600), then renamed
// over `path`, so there is no moment in which the socket at `path` is open to others. On failure
// nothing is left behind and `out` stays closed.
int ListenPrivately(const std::string& path, ListeningSocket& out);

// Closes the socket and removes its file at `path`, but only while that file is still this
// socket's (another server may have replaced it).
void CloseListening(ListeningSocket& socket, const std::string& path);

// Takes the next waiting connection (non-blocking, closed on exec) into `fd`. EAGAIN when none
// waits; EINTR and ECONNABORTED are worth another try.
int AcceptConnection(const ListeningSocket& socket, int& fd);

// Removes the file at `path` (a stale socket nobody answers on); a link itself, not its target.
void RemovePath(const std::string& path);

}  // namespace velmark
