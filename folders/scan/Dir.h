#pragma once
// The walk of one run: pairs the files of two folders by name and, when sub-folders are
// included, descends into the sub-folders present on both sides.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "folders/scan/FileSet.h"
#include "folders/scan/FolderListing.h"
#include "folders/scan/FolderSystem.h"
#include "folders/scan/PairComparer.h"
#include "folders/scan/Path.h"
#include "folders/scan/RunInterfaces.h"
#include "platform/MessageOutput.h"

namespace velmark {

// Every row goes to the sink as soon as it exists, and is counted in the totals. Error boxes go
// to the router (from the thread that runs the walk). Folders are read and examined through
// `system`. Everything given must outlive the Dir; `cancel` may be null.
class Dir {
public:
    Dir(const RunSettings& settings, PairComparer& comparer, RowSink& sink, MessageRouter& router,
        FolderTotals& totals, const CancelToken* cancel = nullptr, FolderSystem& system = SystemFolders());

    // Processes one folder pair without descending:
    //   - lists both folders; a folder that cannot be read to its end gives a "Dir::Iterate"
    //     error box with the folder and counts with the entries it did give;
    //   - with sub-folders included and a matching file on either side, appends the folder row
    //     (both folders, result 10);
    //   - walks both file sets in order at once: partners (names equal in the pairing order)
    //     are compared, each folder keeping its own spelling, and give one row with the code;
    //     a file without partner gives a row with result 5 and an empty path on the other side;
    //   - a file that is not a regular file (FIFO, device, socket, broken link) is never opened:
    //     its pair gets result 5 without a library call;
    //   - names that differ only in letter case (possible on one side on case-sensitive file
    //     systems) pair first with the same spelling on the other side, then in order; the rest
    //     are missing, so every file is either compared or listed;
    //   - a path beyond Path::kMaxLength gives a "Dir::CompareFiles" error box instead of a row.
    // The paths are cut back to their folder parts at the end.
    void CompareFiles(Path& left, Path& right);

    // CompareFiles, then, with sub-folders included, every sub-folder of the left folder (in
    // the order the file system lists them) that exists as a folder on the right too, depth
    // first; a sub-folder on one side only gives no row. A sub-folder that leads back to a
    // folder being walked (a link loop) gives a "Dir::Iterate" box with the system's
    // "Too many levels of symbolic links" and is not entered; one whose path would be too long
    // gives a box with "File name too long". At the top level the library's series is ended
    // (PairComparer::ClearMem) once the walk is over, cancelled or not.
    void Iterate(Path& left, Path& right, bool topLevel);

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };

    bool Cancelled() const;
    void ReadFolder(const Path& path, FolderListing& listing);
    void PairGroup(Path& left, std::size_t leftBegin, std::size_t leftEnd, Path& right, std::size_t rightBegin,
                   std::size_t rightEnd);
    void ComparePair(Path& left, const FileEntry& leftFile, Path& right, const FileEntry& rightFile);
    void Missing(Path& path, const FileEntry& file, bool leftSide);
    bool PutName(Path& path, const FileEntry& file);
    void Append(std::u16string_view left, std::u16string_view right, std::int32_t result);
    void VisitSubFolder(Path& left, Path& right, const std::string& nativeName);

    const RunSettings& m_settings;
    PairComparer& m_comparer;
    RowSink& m_sink;
    MessageRouter& m_router;
    FolderTotals& m_totals;
    const CancelToken* m_cancel;
    FolderSystem& m_system;
    FolderListing m_leftListing;
    FolderListing m_rightListing;
    FileSet m_leftFiles;
    FileSet m_rightFiles;
    // The folders being walked, outermost first, on each side.
    std::vector<Identity> m_leftAncestors;
    std::vector<Identity> m_rightAncestors;
};

}  // namespace velmark
