#include "folders/scan/Dir.h"

#include <algorithm>
#include <cerrno>

#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {

Dir::Dir(const RunSettings& settings, PairComparer& comparer, RowSink& sink, MessageRouter& router,
         FolderTotals& totals, const CancelToken* cancel, FolderSystem& system)
    : m_settings(settings),
      m_comparer(comparer),
      m_sink(sink),
      m_router(router),
      m_totals(totals),
      m_cancel(cancel),
      m_system(system)
{
}

bool Dir::Cancelled() const
{
    return m_cancel && m_cancel->Cancelled();
}

void Dir::ReadFolder(const Path& path, FolderListing& listing)
{
    const int error = listing.Read(std::string(path.NativeFolder()), m_system);
    if (error != 0)
        ShowSystemError(m_router, u"Dir::Iterate", path.Folder(), error);
}

void Dir::CompareFiles(Path& left, Path& right)
{
    ReadFolder(left, m_leftListing);
    ReadFolder(right, m_rightListing);
    m_leftFiles.Fill(m_leftListing, m_settings.filters);
    m_rightFiles.Fill(m_rightListing, m_settings.filters);
    if (m_settings.includeSubDirs && (!m_leftFiles.Empty() || !m_rightFiles.Empty()))
        Append(left.Folder(), right.Folder(), kFolderResult);

    // One merge pass; a run of names equal in the pairing order is settled as a group.
    const std::vector<FileEntry>& l = m_leftFiles.Entries();
    const std::vector<FileEntry>& r = m_rightFiles.Entries();
    std::size_t i = 0, j = 0;
    while ((i < l.size() || j < r.size()) && !Cancelled()) {
        const int order = i == l.size() ? 1 : j == r.size() ? -1 : CompareFileNames(l[i], r[j]);
        if (order < 0) {
            Missing(left, l[i++], true);
        } else if (order > 0) {
            Missing(right, r[j++], false);
        } else {
            std::size_t leftEnd = i + 1, rightEnd = j + 1;
            while (leftEnd < l.size() && CompareFileNames(l[leftEnd], l[i]) == 0)
                ++leftEnd;
            while (rightEnd < r.size() && CompareFileNames(r[rightEnd], r[j]) == 0)
                ++rightEnd;
            PairGroup(left, i, leftEnd, right, j, rightEnd);
            i = leftEnd;
            j = rightEnd;
        }
    }
    left.CutBack();
    right.CutBack();
}

void Dir::PairGroup(Path& left, std::size_t leftBegin, std::size_t leftEnd, Path& right, std::size_t rightBegin,
                    std::size_t rightEnd)
{
    const std::vector<FileEntry>& l = m_leftFiles.Entries();
    const std::vector<FileEntry>& r = m_rightFiles.Entries();
    if (leftEnd - leftBegin == 1 && rightEnd - rightBegin == 1) {
        ComparePair(left, l[leftBegin], right, r[rightBegin]);
        return;
    }
    // Several spellings of one name: the same spelling pairs first, the rest in set order.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> partner(leftEnd - leftBegin, kNone);
    std::vector<bool> taken(rightEnd - rightBegin, false);
    for (std::size_t k = 0; k < partner.size(); ++k)
        for (std::size_t m = 0; m < taken.size(); ++m)
            if (!taken[m] && l[leftBegin + k].nativeName == r[rightBegin + m].nativeName) {
                partner[k] = m;
                taken[m] = true;
                break;
            }
    std::size_t next = 0;
    for (std::size_t& p : partner) {
        while (p == kNone && next < taken.size() && taken[next])
            ++next;
        if (p == kNone && next < taken.size()) {
            p = next;
            taken[next] = true;
        }
    }
    for (std::size_t k = 0; k < partner.size() && !Cancelled(); ++k) {
        if (partner[k] == kNone)
            Missing(left, l[leftBegin + k], true);
        else
            ComparePair(left, l[leftBegin + k], right, r[rightBegin + partner[k]]);
    }
    for (std::size_t m = 0; m < taken.size() && !Cancelled(); ++m)
        if (!taken[m])
            Missing(right, r[rightBegin + m], false);
}

bool Dir::PutName(Path& path, const FileEntry& file)
{
    if (path.SetName(file.name, file.nativeName))
        return true;
    ShowSystemError(m_router, u"Dir::CompareFiles", std::u16string(path.Folder()) + file.name, ENAMETOOLONG);
    return false;
}

void Dir::ComparePair(Path& left, const FileEntry& leftFile, Path& right, const FileEntry& rightFile)
{
    if (!PutName(left, leftFile) || !PutName(right, rightFile))
        return;
    std::int32_t result = kMissingResult;
    if (leftFile.regular && rightFile.regular) {
        const std::optional<std::u16string>& options = m_settings.optionsFile;
        result = m_comparer.Compare(left.Text().c_str(), right.Text().c_str(), options ? options->c_str() : nullptr);
    }
    Append(left.Text(), right.Text(), result);
}

void Dir::Missing(Path& path, const FileEntry& file, bool leftSide)
{
    if (!PutName(path, file))
        return;
    if (leftSide)
        Append(path.Text(), u"", kMissingResult);
    else
        Append(u"", path.Text(), kMissingResult);
}

void Dir::Append(std::u16string_view left, std::u16string_view right, std::int32_t result)
{
    m_totals.Count(result);
    m_sink.RowAppended(ResultRow::Make(left, right, result));
}

void Dir::Iterate(Path& left, Path& right, bool topLevel)
{
    if (topLevel) {
        m_leftAncestors.assign(1, Identity{left.Device(), left.Inode()});
        m_rightAncestors.assign(1, Identity{right.Device(), right.Inode()});
    }
    CompareFiles(left, right);
    if (m_settings.includeSubDirs) {
        // Copied: the listing is read again for every sub-folder.
        std::vector<std::string> subFolders;
        for (const FolderItem& item : m_leftListing.Items())
            if (item.folder)
                subFolders.push_back(item.name);
        for (const std::string& name : subFolders) {
            if (Cancelled())
                break;
            VisitSubFolder(left, right, name);
        }
    }
    if (topLevel)
        m_comparer.ClearMem();
}

void Dir::VisitSubFolder(Path& left, Path& right, const std::string& nativeName)
{
    PathStatus status;
    if (m_system.Examine(std::string(right.NativeFolder()) + nativeName, status) != 0 || !status.folder)
        return;
    const Identity rightIdentity{status.device, status.inode};

    const std::u16string name = PathFromNative(nativeName);
    const Path::Mark leftMark = left.Save(), rightMark = right.Save();
    auto leave = [&] {
        left.LeaveFolder(leftMark);
        right.LeaveFolder(rightMark);
    };
    if (!left.EnterFolder(name, nativeName) || !right.EnterFolder(name, nativeName)) {
        leave();
        ShowSystemError(m_router, u"Dir::Iterate", std::u16string(left.Folder()) + name, ENAMETOOLONG);
        return;
    }
    if (const int error = m_system.Examine(left.Native(), status); error != 0) {
        ShowSystemError(m_router, u"Dir::Iterate", left.Folder(), error);
        leave();
        return;
    }
    const Identity leftIdentity{status.device, status.inode};
    if (std::find(m_leftAncestors.begin(), m_leftAncestors.end(), leftIdentity) != m_leftAncestors.end() ||
        std::find(m_rightAncestors.begin(), m_rightAncestors.end(), rightIdentity) != m_rightAncestors.end()) {
        ShowSystemError(m_router, u"Dir::Iterate", left.Folder(), ELOOP);
        leave();
        return;
    }
    m_leftAncestors.push_back(leftIdentity);
    m_rightAncestors.push_back(rightIdentity);
    Iterate(left, right, false);
    m_leftAncestors.pop_back();
    m_rightAncestors.pop_back();
    leave();
}

}  // namespace velmark
