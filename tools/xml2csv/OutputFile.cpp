#include "tools/xml2csv/OutputFile.h"

#include <csignal>
#include <cstring>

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
    if (!path.empty() && path.size() < sizeof g_unfinished) {
        std::memcpy(g_unfinished, path.c_str(), path.size() + 1);
        g_hasUnfinished = 1;
    }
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
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    const IoResult opened = m_file.Open(path);
    if (!opened.Ok()) {
        error = opened.message;
        return false;
    }
    Remember(m_file.TemporaryPath());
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
    if (!m_file.Write(m_buffer)) {
        g_hasUnfinished = 0;
        error = m_file.Failure().message;
        return false;
    }
    m_buffer.clear();
    return true;
}

bool OutputFile::Commit(std::string& error)
{
    if (!Flush(error))
        return false;
    g_hasUnfinished = 0;
    const IoResult committed = m_file.Commit();
    if (!committed.Ok()) {
        error = committed.message;
        return false;
    }
    return true;
}

}  // namespace velmark::xml2csv
