#pragma once
// The file-system calls of the folder scan (reading a folder, examining a path, resolving a
// canonical path) behind one small interface, so that tests can make each of them fail. The
// scan takes SystemFolders() unless it is given another.
//
// Every call returns 0 or the system's error number (an errno value).

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace velmark {

// What reading a folder says of an entry without examining it.
enum class EntryType {
    Folder,
    Regular,
    Unknown,  // a symbolic link, or a file system that does not say: examine the path
    Other,    // FIFO, device, socket
};

struct FolderEntry {
    std::string name;  // the bytes the file system gave
    EntryType type = EntryType::Unknown;
};

// What examining a path (links followed) says of it.
struct PathStatus {
    dev_t device = 0;
    ino_t inode = 0;
    bool folder = false;
    bool regular = false;
    bool link = false;           // the path itself is a symbolic link (what it leads to is described)
    std::int64_t size = 0;       // bytes
    std::int64_t modified = 0;   // last modification, nanoseconds since 1970-01-01 UTC
};

// One open folder; closed when destroyed.
class FolderReader {
public:
    virtual ~FolderReader() = default;
    // The next entry ("." and ".." included): true with `out` set; false at the end (`error` 0)
    // or when the folder cannot be read further (`error` the system's error number).
    virtual bool Next(FolderEntry& out, int& error) = 0;
};

class FolderSystem {
public:
    virtual ~FolderSystem() = default;
    // Opens `folder` for reading its entries; on failure `out` stays null.
    virtual int OpenFolder(const std::string& folder, std::unique_ptr<FolderReader>& out) = 0;
    // Examines `path`, following links (and saying whether `path` itself is one).
    virtual int Examine(const std::string& path, PathStatus& out) = 0;
    // The canonical path of `path`: absolute, links followed, no "." or "..".
    virtual int CanonicalPath(const std::string& path, std::string& out) = 0;
};

// The real calls (opendir/readdir, stat, realpath); one for the process, safe from any thread.
FolderSystem& SystemFolders();

}  // namespace velmark
