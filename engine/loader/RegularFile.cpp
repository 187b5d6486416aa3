#include "engine/loader/RegularFile.h"

#include "engine/loader/InputMeter.h"
#include "platform/SystemError.h"

#include <xercesc/util/BinInputStream.hpp>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace velmark {
namespace {

// Files of the kernel's own file systems look regular but are not documents: reading some of
// them consumes what they hold (the kernel log) or never ends.
bool OnKernelFileSystem(const struct statfs& fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

class FileStream : public xercesc::BinInputStream {
public:
    FileStream(int fd, uint64_t size, std::atomic<uint64_t>* left) : m_fd(fd), m_size(size), m_left(left)
    {
        TellLeft();
    }
    ~FileStream() override { ::close(m_fd); }
    XMLFilePos curPos() const override { return m_pos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        for (;;) {
            const ssize_t n = ::read(m_fd, toFill, maxToRead);
            if (n >= 0) {
                m_pos += static_cast<XMLFilePos>(n);
                TellLeft();
                return static_cast<XMLSize_t>(n);
            }
            if (errno != EINTR)
                return 0;
        }
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    void TellLeft()
    {
        if (m_left)
            m_left->store(m_pos < m_size ? m_size - m_pos : 0, std::memory_order_relaxed);
    }

    int m_fd;
    uint64_t m_size;
    std::atomic<uint64_t>* m_left;
    XMLFilePos m_pos = 0;
};

}  // namespace

OpenedFile OpenRegularFile(const std::string& path)
{
    OpenedFile r;
    struct stat before{};
    if (::stat(path.c_str(), &before) != 0) {
        r.error = errno;
        return r;
    }
    if (S_ISDIR(before.st_mode)) {
        r.error = EISDIR;
        return r;
    }
    struct statfs fs{};
    if (!S_ISREG(before.st_mode) || (::statfs(path.c_str(), &fs) == 0 && OnKernelFileSystem(fs)))
        return r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    struct stat after{};
    if (::fstat(fd, &after) != 0 || !S_ISREG(after.st_mode) || after.st_dev != before.st_dev ||
        after.st_ino != before.st_ino || ::fstatfs(fd, &fs) != 0 || OnKernelFileSystem(fs)) {
        ::close(fd);
        return r;
    }
    // Reads of a regular file never wait for a writer; blocking mode keeps them simple.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.fd = fd;
    r.size = static_cast<uint64_t>(after.st_size);
    return r;
}

RegularFileInputSource::RegularFileInputSource(std::string path, const XMLCh* systemId, std::atomic<uint64_t>* left)
    : m_path(std::move(path)), m_left(left)
{
    setSystemId(systemId);
}

xercesc::BinInputStream* RegularFileInputSource::makeStream() const
{
    OpenedFile file = OpenRegularFile(m_path);
    if (!file.Ok()) {
        m_failure = file;
        return nullptr;
    }
    NoteInputBytes(file.size);
    return new FileStream(file.fd, file.size, m_left);
}

std::u16string OpenFailureText(const OpenedFile& file)
{
    if (file.NotRegular())
        return u"Not a regular file (a pipe, device or socket is never read)";
    return SystemErrorMessage(file.error);
}

}  // namespace velmark
