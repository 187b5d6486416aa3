#pragma once
// Opening files that a document names (the document itself, its DTDs, external entities and
// schemas) only when they are regular files: a FIFO, device, socket or directory could block a
// read for ever or never end, so it is refused before anything is read from it. So are the files
// of the kernel's own file systems (/proc, /sys and the like), regular as they look.
#include "platform/ReadOnlyFile.h"

#include <xercesc/sax/InputSource.hpp>

#include <atomic>
#include <cstdint>
#include <string>

namespace velmark {

// A regular file opened for reading (platform/ReadOnlyFile.h), with the two questions its
// callers ask.
struct OpenedFile : ReadOnlyFile {
    bool Ok() const { return fd >= 0; }
    bool NotRegular() const { return fd < 0 && error == 0; }
};

// Opens `path` (UTF-8) for reading. The path is checked with stat first, then opened without
// blocking and checked again on the open descriptor, so a file swapped in between is caught.
OpenedFile OpenRegularFile(const std::string& path);

// An input source over a local file that must be regular. When it cannot be opened the parser
// gets no stream and reports the file as one it could not open; `Failure()` tells why.
class RegularFileInputSource : public xercesc::InputSource {
public:
    // `path` is the file to open (UTF-8); `systemId` is what messages name. When `left` is
    // given, the stream stores there, after each read, how many bytes of the file it has not
    // read yet (any thread may look).
    RegularFileInputSource(std::string path, const XMLCh* systemId, std::atomic<uint64_t>* left = nullptr);
    xercesc::BinInputStream* makeStream() const override;

    const OpenedFile& Failure() const { return m_failure; }

private:
    std::string m_path;
    std::atomic<uint64_t>* m_left;
    mutable OpenedFile m_failure;
};

// The text that says why a file was not opened ("Is a directory", "not a regular file", ...).
std::u16string OpenFailureText(const OpenedFile& file);

}  // namespace velmark
