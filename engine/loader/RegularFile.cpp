/*
 * makeStream opens the file through OpenRegularFile, keeps the failure for Failure() when that
 * does not succeed, counts the file's size as input and hands the descriptor to a FileStream. The
 * stream owns the descriptor, closes it when destroyed, and after each read stores in the shared
 * counter how many bytes of the file are still unread.
 */
#include "engine/loader/RegularFile.h"

#include "engine/loader/InputMeter.h"
#include "platform/ReadOnlyFile.h"
#include "platform/SystemError.h"

#include <xercesc/util/BinInputStream.hpp>

#include <algorithm>

namespace velmark {
namespace {

class FileStream : public xercesc::BinInputStream {
public:
    FileStream(int fd, uint64_t size, std::atomic<uint64_t>* left) : m_fd(fd), m_size(size), m_left(left)
    {
        // Stored at once, so an observer sees the full size before the first read.
        TellLeft();
    }
    ~FileStream() override { CloseFile(m_fd); }
    XMLFilePos curPos() const override { return m_pos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        // A failed read ends the input, as its end does.
        const int64_t n = std::max<int64_t>(ReadSome(m_fd, toFill, maxToRead), 0);
        m_pos += static_cast<XMLFilePos>(n);
        TellLeft();
        return static_cast<XMLSize_t>(n);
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
    return OpenedFile{OpenReadOnlyFile(path)};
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
        // m_failure is mutable because makeStream is const; a null stream is how the parser learns
        // the file could not be opened.
        m_failure = file;
        return nullptr;
    }
    // The size is counted once for each stream made, before any byte is read.
    NoteInputBytes(file.size);
    return new FileStream(file.fd, file.size, m_left);
}

std::u16string OpenFailureText(const OpenedFile& file)
{
    // No descriptor and no system error means the file was refused by the regular-file check, not
    // by the system.
    if (file.NotRegular())
        return u"Not a regular file (a pipe, device or socket is never read)";
    return SystemErrorMessage(file.error);
}

}  // namespace velmark
