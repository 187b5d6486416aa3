#pragma once
// The walk of one run: pairs the files of two folders by name and, when sub-folders are
// included, descends into the sub-folders present on both sides.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Side.h"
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

    // A listing walk: the same folders and files are visited and counted in the totals, but the
    // library is not called (two regular files count as a compared pair), no file is examined
    // for its size and time, no row reaches the sink and the library's series is not ended.
    void CountOnly() { m_countOnly = true; }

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
    //   - a path beyond Path::kMaxLength gives a "Dir::CompareFiles" error box instead of a row;
    //   - each row carries the size and time of its files from the walk's own examination.
    // The paths are cut back to their folder parts at the end.
    void CompareFiles(Path& left, Path& right);

    // CompareFiles, then, with sub-folders included, every sub-folder of the left folder (in
    // the order the file system lists them) that exists as a folder on the right too, depth
    // first. A sub-folder on one side only gives no row, or with
    // RunSettings::listOneSidedFolders a missing-folder row (result 11) followed by its files
    // as missing rows and its own sub-folders likewise (left-only ones in the left's order
    // among the others, right-only ones after them). A sub-folder that leads back to a
    // folder being walked (a link loop) gives a "Dir::Iterate" box with the system's
    // "Too many levels of symbolic links" and is not entered; a link on either side that leads
    // out of the compared folder of its side gives a row with result 12, is counted in
    // FolderTotals::outsideLinks and is not entered; one whose path would be too long gives a
    // box with "File name too long". At the top level the library's series is ended
    // (PairComparer::ClearMem) once the walk is over, cancelled or not.
    enum class Depth { Top, Below };  // the compared folders themselves, or sub-folders of them
    void Iterate(Path& left, Path& right, Depth depth = Depth::Top);

private:
    struct Identity {
        dev_t device;
        ino_t inode;
        bool operator==(const Identity&) const = default;
    };
    // One side of the walk: its compared folder resolved, and the folders being walked.
    struct Walked {
        std::string resolvedRoot;  // canonical, without a trailing "/"
        std::uint32_t rootLength = 0;
        std::vector<Identity> ancestors;  // outermost first
    };
    struct SubFolder {
        std::string name;  // bytes
        bool link = false;
    };

    bool Cancelled() const;
    void Begin(Walked& side, const Path& path);
    void ReadFolder(const Path& path, FolderListing& listing);
    void PairGroup(Path& left, std::size_t leftBegin, std::size_t leftEnd, Path& right, std::size_t rightBegin,
                   std::size_t rightEnd);
    void ComparePair(Path& left, const FileEntry& leftFile, Path& right, const FileEntry& rightFile);
    void Missing(Path& path, const FileEntry& file, Side which);
    bool PutName(Path& path, const FileEntry& file);
    FileFacts Facts(const Path& path, const FileEntry& file);
    void Append(std::unique_ptr<ResultRow> row);
    void VisitSubFolder(Path& left, Path& right, const SubFolder& folder);
    bool LeadsOut(const Walked& side, const std::string& native);
    void OneSided(Path& path, Side which, const SubFolder& folder);
    void ListOneSided(Path& path, Side which);

    const RunSettings& m_settings;
    PairComparer& m_comparer;
    RowSink& m_sink;
    MessageRouter& m_router;
    FolderTotals& m_totals;
    const CancelToken* m_cancel;
    FolderSystem& m_system;
    bool m_countOnly = false;
    FolderListing m_leftListing;
    FolderListing m_rightListing;
    FileSet m_leftFiles;
    FileSet m_rightFiles;
    Walked m_left;
    Walked m_right;
};

}  // namespace velmark
