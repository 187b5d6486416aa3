#include "platform/ByteSink.h"

#include "platform/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmark {

bool AtomicFileSink::Write(std::string_view bytes)
{
    if (m_committed) return false;
    m_bytes.append(bytes);
    return true;
}

IoResult AtomicFileSink::Commit()
{
    if (m_committed) return IoResult::Failure(EALREADY, m_path, "cannot write");
    m_committed = true;
    IoResult result = WriteFileAtomically(m_path, m_bytes);
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    return result;
}

AppendFileSink::~AppendFileSink()
{
    Close();
}

IoResult AppendFileSink::Open(const std::string& path)
{
    Close();
    m_path = path;
    m_failure = IoResult();
    // As with replaced files, a symbolic link is never written through: this user's link gives
    // way to a new file, another user's is refused.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW;
    m_fd = ::open(path.c_str(), kFlags, 0666);
    if (m_fd < 0 && errno == ELOOP) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != ::geteuid())
            return IoResult::Failure(kForeignLink, path, "cannot open");
        if (::unlink(path.c_str()) == 0) m_fd = ::open(path.c_str(), kFlags, 0666);
    }
    if (m_fd < 0) return IoResult::Failure(errno, path, "cannot open");
    return {};
}

bool AppendFileSink::Write(std::string_view bytes)
{
    if (m_fd < 0 || !m_failure.Ok()) return false;
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            m_failure = IoResult::Failure(errno, m_path, "cannot write");
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

IoResult AppendFileSink::Close()
{
    if (m_fd < 0) return m_failure;
    // The descriptor is released even when close reports an error; it must not be retried.
    if (::close(m_fd) != 0 && m_failure.Ok()) m_failure = IoResult::Failure(errno, m_path, "cannot write");
    m_fd = -1;
    return m_failure;
}

}  // namespace velmark
