/*
 * Opens regular files for reading, checking them before and after the open. It reads them with
 * retries on interrupted calls and uses a mapping that is never read to tell how much of a byte
 * range is resident. OpenReadOnlyFile yields the descriptor and size that ReadSome, ReadAt,
 * FileResidency and CloseFile then take.
 */
#include "platform/ReadOnlyFile.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>

namespace velmark {
namespace {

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

// The open descriptor is still the regular file `before` described, on an ordinary file system.
bool StillTheSameRegularFile(int fd, const struct stat& before, struct stat& after)
{
    struct statfs fs{};
    return ::fstat(fd, &after) == 0 && S_ISREG(after.st_mode) && after.st_dev == before.st_dev &&
           after.st_ino == before.st_ino && ::fstatfs(fd, &fs) == 0 && !OnKernelFileSystem(fs);
}

}  // namespace

ReadOnlyFile OpenReadOnlyFile(const std::string& path)
{
    ReadOnlyFile r;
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
    // Anything not regular, such as a FIFO or a device, returns with error 0. A failing statfs
    // does not stop the open, since the file system is checked again on the descriptor.
    if (!S_ISREG(before.st_mode) || (::statfs(path.c_str(), &fs) == 0 && OnKernelFileSystem(fs)))
        return r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    struct stat after{};
    if (!StillTheSameRegularFile(fd, before, after)) {
        ::close(fd);
        return r;
    }
    // Reads of a regular file never wait for a writer; blocking mode keeps them simple.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    r.fd = fd;
    r.size = static_cast<uint64_t>(after.st_size);
    return r;
}

int64_t ReadSome(int fd, void* target, size_t count)
{
    for (;;) {
        const ssize_t n = ::read(fd, target, count);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

bool ReadAt(int fd, void* target, size_t count, uint64_t offset)
{
    char* to = static_cast<char*>(target);
    while (count > 0) {
        const ssize_t n = ::pread(fd, to, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes before count is reached means the file ended early.
        if (n <= 0)
            return false;
        to += n;
        count -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

void CloseFile(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

FileResidency::FileResidency(int fd, uint64_t size) : m_size(static_cast<size_t>(size))
{
    // mmap refuses a zero length, so an empty file stays unmapped and Known() is false.
    if (m_size == 0)
        return;
    void* mapped = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped != MAP_FAILED)
        m_mapped = mapped;
}

FileResidency::~FileResidency()
{
    if (m_mapped)
        ::munmap(m_mapped, m_size);
}

bool FileResidency::MostlyInMemory(uint64_t from, uint64_t to)
{
    if (!m_mapped)
        return false;
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    // mincore needs a page-aligned start, so from is rounded down. With 4096-byte pages, from 5000
    // and to 12000 give first 4096 and (7904 + 4095) / 4096 = 2 pages.
    const size_t first = static_cast<size_t>(from) / page * page;
    const size_t end = static_cast<size_t>(to);
    m_pages.resize((end - first + page - 1) / page);
    if (::mincore(static_cast<char*>(m_mapped) + first, end - first, m_pages.data()) != 0)
        return false;
    const size_t present =
        static_cast<size_t>(std::count_if(m_pages.begin(), m_pages.end(), [](unsigned char r) { return r & 1; }));
    // Only the lowest bit of each entry means resident. The test uses integers for nine tenths: 9
    // of 10 pages gives 90 >= 90, which is true.
    return present * 10 >= m_pages.size() * 9;
}

}  // namespace velmark
