/*
 * Implements FolderSystem on POSIX calls: OpenFolder wraps opendir in a reader that readdir steps
 * through and closedir ends when it is destroyed, Examine combines lstat and stat to report both
 * whether the path is a link and what it leads to, and CanonicalPath wraps realpath. SystemFolders
 * hands out one function-local static instance.
 */
#include "folders/scan/FolderSystem.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace velmark {
namespace {

EntryType TypeOf(unsigned char type)
{
    switch (type) {
    case DT_DIR:
        return EntryType::Folder;
    case DT_REG:
        return EntryType::Regular;
    case DT_LNK:
    // DT_UNKNOWN comes from file systems that do not fill d_type; links go to examination too, so
    // that the type of their target decides.
    case DT_UNKNOWN:
        return EntryType::Unknown;
    default:
        return EntryType::Other;
    }
}

class SystemFolderReader : public FolderReader {
public:
    explicit SystemFolderReader(DIR* dir) : m_dir(dir) {}
    ~SystemFolderReader() override { ::closedir(m_dir); }
    SystemFolderReader(const SystemFolderReader&) = delete;
    SystemFolderReader& operator=(const SystemFolderReader&) = delete;

    bool Next(FolderEntry& out, int& error) override
    {
        // readdir returns null both at the end and on error; clearing errno first is what tells
        // the two apart.
        errno = 0;
        const dirent* entry = ::readdir(m_dir);
        if (!entry) {
            error = errno;
            return false;
        }
        out.name = entry->d_name;
        out.type = TypeOf(entry->d_type);
        error = 0;
        return true;
    }

private:
    DIR* m_dir;
};

class SystemFolderSystem : public FolderSystem {
public:
    int OpenFolder(const std::string& folder, std::unique_ptr<FolderReader>& out) override
    {
        out.reset();
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return errno;
        out = std::make_unique<SystemFolderReader>(dir);
        return 0;
    }

    int Examine(const std::string& path, PathStatus& out) override
    {
        struct stat info{};
        if (::lstat(path.c_str(), &info) != 0)
            return errno;
        out.link = S_ISLNK(info.st_mode);
        // Only a link is examined again with stat, so size, time and type are those of its target;
        // a broken link fails here with the stat error.
        if (out.link && ::stat(path.c_str(), &info) != 0)
            return errno;
        out.size = static_cast<std::int64_t>(info.st_size);
        out.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        out.device = info.st_dev;
        out.inode = info.st_ino;
        out.folder = S_ISDIR(info.st_mode);
        out.regular = S_ISREG(info.st_mode);
        return 0;
    }

    int CanonicalPath(const std::string& path, std::string& out) override
    {
        char* canonical = ::realpath(path.c_str(), nullptr);
        if (!canonical)
            return errno;
        out = canonical;
        std::free(canonical);
        return 0;
    }
};

}  // namespace

FolderSystem& SystemFolders()
{
    static SystemFolderSystem system;
    return system;
}

}  // namespace velmark
