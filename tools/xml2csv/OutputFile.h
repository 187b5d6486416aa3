#pragma once
// The CSV file, written in large pieces through the project's atomic replacement
// (platform/AtomicFile.h): nobody sees it half written, and a failed or stopped conversion
// leaves the old file as it was. The temporary file being written is the one a stop signal
// removes (platform/Signals.h).
#include "platform/AtomicFile.h"

#include <string>
#include <string_view>

namespace velmark::xml2csv {

class OutputFile {
public:
    ~OutputFile();  // removes the temporary file unless Commit succeeded

    // Creates the temporary file; false with `error` set when it cannot.
    bool Open(const std::string& path, std::string& error);
    // Queues `bytes`; written in large blocks.
    bool Write(std::string_view bytes, std::string& error);
    // Writes the rest, flushes to disk and renames the file into place.
    bool Commit(std::string& error);

private:
    bool Flush(std::string& error);

    AtomicReplacement m_file;
    std::string m_buffer;
};

}  // namespace velmark::xml2csv
