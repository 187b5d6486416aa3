#include "folders/scan/FolderListing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace velmark {
namespace {

// Links and entries of unknown type are examined through the path, following links.
void Classify(const std::string& folder, const dirent& entry, FolderItem& item)
{
    switch (entry.d_type) {
    case DT_DIR:
        item.folder = true;
        return;
    case DT_REG:
        item.regular = true;
        return;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat info{};
        if (::stat((folder + entry.d_name).c_str(), &info) == 0) {
            item.folder = S_ISDIR(info.st_mode);
            item.regular = S_ISREG(info.st_mode);
        }
        return;
    }
    default:
        return;
    }
}

}  // namespace

int FolderListing::Read(const std::string& folder)
{
    m_items.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        FolderItem item;
        item.name = entry->d_name;
        Classify(folder, *entry, item);
        m_items.push_back(std::move(item));
    }
    ::closedir(dir);
    return error;
}

}  // namespace velmark
