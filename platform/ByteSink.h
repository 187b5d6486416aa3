#pragma once
// Where written bytes go: the text writer knows files only through a sink.

#include "platform/AtomicFile.h"

#include <string>
#include <string_view>

namespace velmark {

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Takes all of `bytes` or returns false. After a false return the sink takes nothing more
    // and keeps returning false.
    virtual bool Write(std::string_view bytes) = 0;
};

// Keeps the bytes in memory (tests, texts built before they are stored elsewhere).
class StringSink final : public ByteSink {
public:
    bool Write(std::string_view bytes) override
    {
        m_bytes.append(bytes);
        return true;
    }
    const std::string& Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Replaces (or creates) a file only once it is complete: the bytes go through a large buffer
// into a temporary file in the same folder as they come (see AtomicReplacement), and Commit()
// flushes it and renames it over the path. Until Commit succeeds the file on disk is untouched;
// without Commit it never changes and the temporary file is removed.
class AtomicFileSink final : public ByteSink {
public:
    explicit AtomicFileSink(std::string path) : m_path(std::move(path)) {}

    bool Write(std::string_view bytes) override;
    // Writes the file. Call once: the sink takes no bytes afterwards.
    IoResult Commit();
    const std::string& Path() const { return m_path; }
    // True while every byte could be stored so far (the temporary file took it).
    bool Ok() const { return m_file.Failure().Ok(); }

private:
    bool Open();
    bool Drain();

    std::string m_path;
    std::string m_buffer;
    AtomicReplacement m_file;
    bool m_opened = false;
    bool m_committed = false;
};

// Adds to the end of a file, creating it (0666 less the umask) when it is missing: for logs
// that grow message by message. Every Write reaches the file before it returns. Symbolic links
// are treated as WriteFileAtomically treats them.
class AppendFileSink final : public ByteSink {
public:
    AppendFileSink() = default;
    AppendFileSink(const AppendFileSink&) = delete;
    AppendFileSink& operator=(const AppendFileSink&) = delete;
    ~AppendFileSink() override;

    IoResult Open(const std::string& path);
    bool IsOpen() const { return m_fd >= 0; }
    // False when the sink is not open or the file refused bytes (the failure is kept).
    bool Write(std::string_view bytes) override;
    // Closes the file; reports the first failure of Write or of closing, Ok otherwise.
    IoResult Close();

private:
    int m_fd = -1;
    std::string m_path;
    IoResult m_failure;
};

}  // namespace velmark
