#include "tools/xml2csv/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmark::xml2csv {
namespace {

constexpr size_t kBlock = 1 << 20;

// The temporary file being written, for a signal handler (one OutputFile at a time writes).
char g_unfinished[4096];
volatile sig_atomic_t g_hasUnfinished = 0;

void Remember(const std::string& path)
{
    g_hasUnfinished = 0;
    if (path.size() < sizeof g_unfinished) {
        std::memcpy(g_unfinished, path.c_str(), path.size() + 1);
        g_hasUnfinished = 1;
    }
}

std::string Failure(const std::string& what, const std::string& path)
{
    return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void RemoveUnfinishedOutput()
{
    if (g_hasUnfinished)
        ::unlink(g_unfinished);
}

OutputFile::~OutputFile()
{
    g_hasUnfinished = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    m_path = path;
    m_temporary = path + ".XXXXXX";
    m_fd = ::mkstemp(m_temporary.data());
    if (m_fd < 0) {
        error = Failure("create", path);
        m_temporary.clear();
        return false;
    }
    // An existing file keeps its permission bits; a new one gets the usual ones.
    struct stat old {};
    mode_t mode = 0666;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(m_fd, mode);
    Remember(m_temporary);
    m_buffer.reserve(kBlock);
    return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error)
{
    m_buffer.append(bytes);
    return m_buffer.size() < kBlock || Flush(error);
}

bool OutputFile::Flush(std::string& error)
{
    size_t done = 0;
    while (done < m_buffer.size()) {
        const ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = Failure("write", m_path);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    if (!Flush(error))
        return false;
    if (::fsync(m_fd) != 0) {
        error = Failure("write", m_path);
        return false;
    }
    ::close(m_fd);
    m_fd = -1;
    if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        error = Failure("replace", m_path);
        return false;
    }
    g_hasUnfinished = 0;
    m_temporary.clear();
    // The rename itself reaches the disk with its folder.
    const size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : m_path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace velmark::xml2csv
