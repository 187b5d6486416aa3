#pragma once
// The matching files of one folder, in the order in which two folders are paired.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "folders/scan/FilterList.h"
#include "folders/scan/FolderListing.h"

namespace velmark {

struct FileEntry {
    // First character upper-cased in the high 16 bits, second in the low 16 bits (0 for a
    // one-character name); only a-z change.
    std::uint32_t sortKey = 0;
    std::u16string name;     // the file name, as rows and library calls use it
    std::string nativeName;  // the bytes the file system gave
    bool regular = false;    // see FolderItem
    bool examined = false;   // size and modified are known (see FolderItem)
    std::int64_t size = 0;
    std::int64_t modified = 0;
};

std::uint32_t FileSortKey(std::u16string_view name);

// The pairing order: sort key as an unsigned number, then the whole names with only A-Z folded
// to lower case. Negative, 0 or positive. Names equal here are partners across two folders.
int CompareFileNames(const FileEntry& a, const FileEntry& b);

// The order of a set: CompareFileNames, then the bytes of the names, so that names differing
// only in letter case ("a.xml" and "A.xml", which case-sensitive file systems allow side by
// side) are distinct entries in a fixed order.
bool FileOrderLess(const FileEntry& a, const FileEntry& b);

class FileSet {
public:
    // Replaces the contents with the items of `listing` that are not folders and whose names
    // match `filters`. A file matched by several patterns is one entry.
    void Fill(const FolderListing& listing, const FilterList& filters);

    std::size_t Count() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    // Sorted by FileOrderLess, no two with the same bytes.
    const std::vector<FileEntry>& Entries() const { return m_entries; }

private:
    std::vector<FileEntry> m_entries;
};

}  // namespace velmark
