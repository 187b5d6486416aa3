/*
 * Reads one folder into FolderItems through a FolderSystem, classifying each entry from the type
 * reading reports and examining only links and unknown types, then lets the exclude list drop
 * items by name and kind. Read clears the previous items first, so one listing can be reused per
 * visit.
 */
#include "folders/scan/FolderListing.h"

#include "platform/Utf.h"

namespace velmark {
namespace {

// Links and entries of unknown type are examined through the path, following links; one that
// cannot be examined is neither a folder nor a regular file.
void Classify(FolderSystem& system, const std::string& folder, const FolderEntry& entry, FolderItem& item)
{
    switch (entry.type) {
    case EntryType::Folder:
        item.folder = true;
        return;
    case EntryType::Regular:
        item.regular = true;
        return;
    case EntryType::Unknown: {
        PathStatus status;
        // The name is appended directly, so `folder` must end in "/"; a failed examination leaves
        // the item neither folder nor regular.
        if (system.Examine(folder + entry.name, status) == 0) {
            item.folder = status.folder;
            item.regular = status.regular;
            item.link = status.link;
            item.examined = true;
            item.size = status.size;
            item.modified = status.modified;
        }
        return;
    }
    case EntryType::Other:
        return;
    }
}

}  // namespace

int FolderListing::Read(const std::string& folder, FolderSystem& system)
{
    m_items.clear();
    std::unique_ptr<FolderReader> reader;
    if (const int error = system.OpenFolder(folder, reader); error != 0)
        return error;
    FolderEntry entry;
    int error = 0;
    // Next gives false both at the end and on failure; `error` tells them apart and is returned as
    // is, with the items read so far kept.
    while (reader->Next(entry, error)) {
        if (entry.name == "." || entry.name == "..")
            continue;
        FolderItem item;
        item.name = entry.name;
        Classify(system, folder, entry, item);
        m_items.push_back(std::move(item));
    }
    return error;
}

void FolderListing::Exclude(const ExcludeList& excludes)
{
    if (excludes.Empty())
        return;
    std::erase_if(m_items, [&](const FolderItem& item) { return excludes.Excludes(PathFromNative(item.name), item.folder); });
}

}  // namespace velmark
