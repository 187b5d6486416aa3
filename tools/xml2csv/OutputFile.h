#pragma once
// A file written in pieces under a temporary name beside its place and moved there only when
// complete.
#include <string>
#include <string_view>

namespace velmark::xml2csv {

// Removes the temporary file of the OutputFile being written, if any; safe in a signal handler.
void RemoveUnfinishedOutput();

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

    std::string m_path;
    std::string m_temporary;
    std::string m_buffer;
    int m_fd = -1;
};

}  // namespace velmark::xml2csv
