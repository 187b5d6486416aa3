#pragma once
// Reading a regular file: opened only when it is one, read at its position or at an offset, and
// asked which of its pages the system holds in memory without reading them. Every system call
// of such reading is here; error results are errno values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmark {

// A regular file opened for reading, or why not.
struct ReadOnlyFile {
    int fd = -1;        // open for reading, or -1
    int error = 0;      // errno of the failure; 0 with fd -1 means "not a regular file"
    uint64_t size = 0;  // bytes, when open
};

// Opens `path` for reading when it is a regular file. The path is checked first, then opened
// without blocking (a FIFO cannot hold the caller) and checked again on the open descriptor, so
// a file swapped in between is caught. Files of the kernel's own file systems (/proc, /sys and
// the like) are not regular here, regular as they look: reading some consumes what they hold or
// never ends. A folder gives EISDIR.
ReadOnlyFile OpenReadOnlyFile(const std::string& path);

// Reads up to `count` bytes at the file's position into `target`, again when a signal
// interrupts; the bytes read, 0 at the end, -1 on an error.
int64_t ReadSome(int fd, void* target, size_t count);

// Reads `count` bytes at `offset` into `target`; false when fewer are there (the file shrank)
// or the read failed.
bool ReadAt(int fd, void* target, size_t count, uint64_t offset);

void CloseFile(int fd);

// Which pages of an open file the system holds in memory. The file is mapped but the mapping is
// never read, so a file that shrinks meanwhile cannot fault the process.
class FileResidency {
public:
    FileResidency(int fd, uint64_t size);
    ~FileResidency();
    FileResidency(const FileResidency&) = delete;
    FileResidency& operator=(const FileResidency&) = delete;

    // False when the file could not be mapped (or is empty): nothing can be told.
    bool Known() const { return m_mapped != nullptr; }
    // Whether at least nine tenths of the pages of bytes [from, to) are in memory.
    bool MostlyInMemory(uint64_t from, uint64_t to);

private:
    void* m_mapped = nullptr;
    size_t m_size = 0;
    std::vector<unsigned char> m_pages;
};

}  // namespace velmark
