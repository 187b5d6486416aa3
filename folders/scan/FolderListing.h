#pragma once
// The entries of one folder, read once per visit: the files are paired from it and the
// sub-folders walked from it.

#include <cstdint>
#include <string>
#include <vector>

#include "folders/scan/ExcludeList.h"
#include "folders/scan/FolderSystem.h"

namespace velmark {

struct FolderItem {
    std::string name;      // the bytes the file system gave
    bool folder = false;   // a folder, or a link to one
    bool regular = false;  // a regular file, or a link to one; false for FIFOs, devices,
                           // sockets and links that lead nowhere
    bool link = false;      // a symbolic link (known only when the entry was examined)
    bool examined = false;  // size and modified are known
    std::int64_t size = 0;       // bytes
    std::int64_t modified = 0;   // nanoseconds since 1970-01-01 UTC
};

class FolderListing {
public:
    // Reads every entry of `folder` but "." and ".."; returns 0, or the system's error number
    // when the folder cannot be opened or read to its end (the entries read so far stay).
    // Never opens an entry, so FIFOs and devices cannot block it.
    int Read(const std::string& folder, FolderSystem& system = SystemFolders());

    const std::vector<FolderItem>& Items() const { return m_items; }
    // Drops the entries `excludes` leaves out.
    void Exclude(const ExcludeList& excludes);

private:
    std::vector<FolderItem> m_items;
};

}  // namespace velmark
