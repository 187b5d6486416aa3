/*
 * Builds the sorted file list of one folder: Fill keeps the listing items that are not folders and
 * whose converted names pass the filter, gives each a two-character sort key and sorts by
 * FileOrderLess. The key lets CompareFileNames settle most pairs with one integer comparison
 * before walking characters; names then compare with A-Z folded, and ties break on the raw bytes.
 */
#include "folders/scan/FileSet.h"

#include <algorithm>

#include "platform/Utf.h"

namespace velmark {
namespace {

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

std::uint32_t FileSortKey(std::u16string_view name)
{
    // Example: "ab.xml" gives 'A' << 16 | 'B', that is 0x00410042; an empty name gives 0.
    const std::uint32_t first = name.empty() ? 0 : UpperAscii(name[0]);
    const std::uint32_t second = name.size() < 2 ? 0 : UpperAscii(name[1]);
    return first << 16 | second;
}

int CompareFileNames(const FileEntry& a, const FileEntry& b)
{
    if (a.sortKey != b.sortKey)
        return a.sortKey < b.sortKey ? -1 : 1;
    const std::size_t common = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Only ASCII letters fold here, so "É" and "é" are not partners, though the filter treats
        // them as equal.
        const char16_t x = LowerAscii(a.name[i]), y = LowerAscii(b.name[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.name.size() == b.name.size())
        return 0;
    return a.name.size() < b.name.size() ? -1 : 1;
}

bool FileOrderLess(const FileEntry& a, const FileEntry& b)
{
    const int order = CompareFileNames(a, b);
    return order != 0 ? order < 0 : a.nativeName < b.nativeName;
}

void FileSet::Fill(const FolderListing& listing, const FilterList& filters)
{
    m_entries.clear();
    for (const FolderItem& item : listing.Items()) {
        if (item.folder)
            continue;
        std::u16string name = PathFromNative(item.name);
        if (!filters.Matches(name))
            continue;
        FileEntry entry;
        entry.sortKey = FileSortKey(name);
        entry.name = std::move(name);
        entry.nativeName = item.name;
        entry.regular = item.regular;
        entry.examined = item.examined;
        entry.size = item.size;
        entry.modified = item.modified;
        m_entries.push_back(std::move(entry));
    }
    std::sort(m_entries.begin(), m_entries.end(), FileOrderLess);
}

}  // namespace velmark
