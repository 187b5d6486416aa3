#include "platform/ByteSink.h"

#include "platform/SystemError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmark {

namespace {

// Pieces at least this large go to the file straight away; smaller ones gather first.
constexpr std::size_t kSinkBuffer = 256 * 1024;

}  // namespace

bool AtomicFileSink::Open()
{
    if (m_opened) return m_file.Failure().Ok();
    m_opened = true;
    return m_file.Open(m_path).Ok();
}

bool AtomicFileSink::Drain()
{
    if (m_buffer.empty()) return true;
    const bool ok = Open() && m_file.Write(m_buffer);
    m_buffer.clear();
    return ok;
}

bool AtomicFileSink::Write(std::string_view bytes)
{
    if (m_committed || !m_file.Failure().Ok()) return false;
    if (m_buffer.size() + bytes.size() <= kSinkBuffer) {
        if (m_buffer.capacity() < kSinkBuffer) m_buffer.reserve(kSinkBuffer);
        m_buffer.append(bytes);
        return true;
    }
    if (!Drain()) return false;
    if (bytes.size() >= kSinkBuffer) return Open() && m_file.Write(bytes);
    m_buffer.append(bytes);
    return true;
}

IoResult AtomicFileSink::Commit()
{
    if (m_committed) return IoResult::Failure(EALREADY, m_path, "cannot write");
    m_committed = true;
    // An empty document still replaces the file.
    const bool stored = Drain() && Open();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    if (!stored) return m_file.Failure();
    return m_file.Commit();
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
