/*
 * Collects the CSV bytes in a buffer and passes them to AtomicReplacement once about kBlock bytes
 * have gathered. Open registers the temporary path with RememberUnfinishedFile. Commit, a failed
 * write or the destructor unregisters it through ForgetUnfinishedFile.
 */
#include "tools/xml2csv/OutputFile.h"

#include "platform/Signals.h"

namespace velmark::xml2csv {
namespace {

constexpr size_t kBlock = 1 << 20;

}  // namespace

OutputFile::~OutputFile()
{
    ForgetUnfinishedFile();
}

bool OutputFile::Open(const std::string& path, std::string& error)
{
    const IoResult opened = m_file.Open(path);
    if (!opened.Ok()) {
        error = opened.message;
        return false;
    }
    RememberUnfinishedFile(m_file.TemporaryPath());
    m_buffer.reserve(kBlock);
    return true;
}

bool OutputFile::Write(std::string_view bytes, std::string& error)
{
    m_buffer.append(bytes);
    // A write to the file happens only once the buffer holds kBlock (1,048,576) bytes or more;
    // smaller pieces just accumulate.
    return m_buffer.size() < kBlock || Flush(error);
}

bool OutputFile::Flush(std::string& error)
{
    if (!m_file.Write(m_buffer)) {
        ForgetUnfinishedFile();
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
    ForgetUnfinishedFile();
    const IoResult committed = m_file.Commit();
    if (!committed.Ok()) {
        error = committed.message;
        return false;
    }
    return true;
}

}  // namespace velmark::xml2csv
