/*
 * Walks two folder trees in parallel, pairing files by name and comparing each pair through the
 * comparer. Every pair, one-sided file, one-sided folder and link leading out becomes a row
 * counted in the totals. Iterate reads both listings, merges the filtered file sets, then descends
 * into folders present on both sides. When asked, it also lists folders present on one side only.
 * Each side's Walked record holds the root length, the resolved root and a stack of ancestor
 * identities that stops loops. In count-only mode rows are counted but not sent, and the comparer
 * is not called.
 */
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
    // A read error is shown and the walk goes on with the listing as Read left it.
    const int error = listing.Read(std::string(path.NativeFolder()), m_system);
    if (error != 0)
        ShowSystemError(m_router, u"Dir::Iterate", path.Folder(), error);
    listing.Exclude(m_settings.excludes);
}

void Dir::CompareFiles(Path& left, Path& right)
{
    ReadFolder(left, m_leftListing);
    ReadFolder(right, m_rightListing);
    m_leftFiles.Fill(m_leftListing, m_settings.filters);
    m_rightFiles.Fill(m_rightListing, m_settings.filters);
    // With sub-folders included, a folder row precedes the files of any folder that has at least
    // one file on either side.
    if (m_settings.includeSubDirs && (!m_leftFiles.Empty() || !m_rightFiles.Empty()))
        Append(ResultRow::Make(left.Folder(), right.Folder(), kFolderResult));

    // One merge pass; a run of names equal in the pairing order is settled as a group.
    const std::vector<FileEntry>& l = m_leftFiles.Entries();
    const std::vector<FileEntry>& r = m_rightFiles.Entries();
    std::size_t i = 0, j = 0;
    while ((i < l.size() || j < r.size()) && !Cancelled()) {
        // When one side is exhausted, the other side's remaining entries are one-sided; for
        // example, left a,b and right b give a missing row for a, then a pair.
        const int order = i == l.size() ? 1 : j == r.size() ? -1 : CompareFileNames(l[i], r[j]);
        if (order < 0) {
            Missing(left, l[i++], Side::First);
        } else if (order > 0) {
            Missing(right, r[j++], Side::Second);
        } else {
            // The merge relies on both sets being ordered by CompareFileNames, so equal names are
            // adjacent and the group covers all of them.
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
    // One entry on each side is paired directly, without the bookkeeping below.
    if (leftEnd - leftBegin == 1 && rightEnd - rightBegin == 1) {
        ComparePair(left, l[leftBegin], right, r[rightBegin]);
        return;
    }
    // Several spellings of one name: the same spelling pairs first, the rest in set order.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // partner[k] is the index in the right group for left entry k, or kNone while unpaired; taken
    // marks right entries already paired.
    std::vector<std::size_t> partner(leftEnd - leftBegin, kNone);
    std::vector<bool> taken(rightEnd - rightBegin, false);
    // First pass: identical native spellings pair, each right entry at most once.
    for (std::size_t k = 0; k < partner.size(); ++k)
        for (std::size_t m = 0; m < taken.size(); ++m)
            if (!taken[m] && l[leftBegin + k].nativeName == r[rightBegin + m].nativeName) {
                partner[k] = m;
                taken[m] = true;
                break;
            }
    std::size_t next = 0;
    // Second pass: unpaired left entries take the free right entries in order. For example, left
    // Foo,foo and right FOO,foo pair foo with foo first, then Foo with FOO; surplus left entries
    // stay unpaired.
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
            Missing(left, l[leftBegin + k], Side::First);
        else
            ComparePair(left, l[leftBegin + k], right, r[rightBegin + partner[k]]);
    }
    for (std::size_t m = 0; m < taken.size() && !Cancelled(); ++m)
        if (!taken[m])
            Missing(right, r[rightBegin + m], Side::Second);
}

bool Dir::PutName(Path& path, const FileEntry& file)
{
    // A name that does not fit gives a name-too-long error, and the entry produces no row at all.
    if (path.SetName(file.name, file.nativeName))
        return true;
    ShowSystemError(m_router, u"Dir::CompareFiles", std::u16string(path.Folder()) + file.name, ENAMETOOLONG);
    return false;
}

FileFacts Dir::Facts(const Path& path, const FileEntry& file)
{
    FileFacts facts;
    // Facts already recorded in the listing are used as they are; otherwise the file is examined,
    // except in count-only mode, where the facts stay default.
    if (file.examined) {
        facts = {true, file.size, file.modified};
    } else if (PathStatus status; !m_countOnly && m_system.Examine(path.Native(), status) == 0) {
        facts = {true, status.size, status.modified};
    }
    return facts;
}

void Dir::ComparePair(Path& left, const FileEntry& leftFile, Path& right, const FileEntry& rightFile)
{
    if (!PutName(left, leftFile) || !PutName(right, rightFile))
        return;
    std::int32_t result = kMissingResult;
    // A pair where either side is not a regular file gets the missing result without calling the
    // comparer; in count-only mode a regular pair counts as result 0.
    if (leftFile.regular && rightFile.regular) {
        const std::optional<std::u16string>& options = m_settings.optionsFile;
        result = m_countOnly ? 0
                             : m_comparer.Compare(left.Text().c_str(), right.Text().c_str(),
                                                  options ? options->c_str() : nullptr);
    }
    auto row = ResultRow::Make(left.Text(), right.Text(), result);
    row->leftFacts = Facts(left, leftFile);
    row->rightFacts = Facts(right, rightFile);
    Append(std::move(row));
}

void Dir::Missing(Path& path, const FileEntry& file, Side which)
{
    const bool leftSide = which == Side::First;
    if (!PutName(path, file))
        return;
    auto row = ResultRow::Make(leftSide ? std::u16string_view(path.Text()) : u"",
                               leftSide ? u"" : std::u16string_view(path.Text()), kMissingResult);
    (leftSide ? row->leftFacts : row->rightFacts) = Facts(path, file);
    Append(std::move(row));
}

void Dir::Append(std::unique_ptr<ResultRow> row)
{
    // Every row is counted, including those of the counting walk; missing folders and outside
    // links also have their own counters.
    m_totals.Count(row->result);
    if (row->result == kMissingFolderResult)
        ++m_totals.missingFolders;
    else if (row->result == kOutsideLinkResult)
        ++m_totals.outsideLinks;
    if (m_countOnly)
        return;
    if (!row->leftPath.empty())
        row->leftRoot = m_left.rootLength;
    if (!row->rightPath.empty())
        row->rightRoot = m_right.rootLength;
    m_sink.RowAppended(std::move(row));
}

void Dir::Begin(Walked& side, const Path& path)
{
    // Runs at top level only, so the root length, the ancestor stack starting with the root's
    // identity and the resolved root hold for the whole walk.
    side.rootLength = static_cast<std::uint32_t>(path.FolderLength());
    side.ancestors.assign(1, Identity{path.Device(), path.Inode()});
    std::string folder(path.NativeFolder());
    // The last character is dropped unless the text is a single character, so "/data/" becomes
    // "/data" while "/" stays.
    if (folder.size() > 1)
        folder.pop_back();
    // Unresolved, the folder's own spelling still tells links that lead out of it.
    if (m_system.CanonicalPath(folder, side.resolvedRoot) != 0)
        side.resolvedRoot = folder;
}

void Dir::Iterate(Path& left, Path& right, Depth depth)
{
    const bool topLevel = depth == Depth::Top;
    if (topLevel) {
        Begin(m_left, left);
        Begin(m_right, right);
    }
    CompareFiles(left, right);
    if (m_settings.includeSubDirs) {
        // Copied: the listings are read again for every sub-folder.
        std::vector<SubFolder> leftFolders, rightFolders;
        for (const FolderItem& item : m_leftListing.Items())
            if (item.folder)
                leftFolders.push_back({item.name, item.link});
        if (m_settings.listOneSidedFolders)
            for (const FolderItem& item : m_rightListing.Items())
                if (item.folder)
                    rightFolders.push_back({item.name, item.link});
        for (const SubFolder& folder : leftFolders) {
            if (Cancelled())
                break;
            VisitSubFolder(left, right, folder);
        }
        // A right folder is one-sided only when the same name in the left folder is missing or not
        // a folder; folders on both sides were already visited from the left list.
        for (const SubFolder& folder : rightFolders) {
            if (Cancelled())
                break;
            PathStatus status;
            if (m_system.Examine(std::string(left.NativeFolder()) + folder.name, status) != 0 || !status.folder)
                OneSided(right, Side::Second, folder);
        }
    }
    // The comparer's memory is cleared once, at the top level, after all pairs of the run.
    if (topLevel && !m_countOnly)
        m_comparer.ClearMem();
}

bool Dir::LeadsOut(const Walked& side, const std::string& native)
{
    std::string target;
    if (m_system.CanonicalPath(native, target) != 0)
        return false;  // examined as a folder a moment ago: the walk reports what fails next
    const std::string& root = side.resolvedRoot;
    // When the root resolves to "/", every target lies inside it, so nothing leads out.
    if (root == "/")
        return false;
    // A target leads out unless it equals the root or lies below it with a separator right after
    // the prefix, so "/data2" is outside the root "/data".
    return !(target == root || (target.size() > root.size() && target.compare(0, root.size(), root) == 0 &&
                                target[root.size()] == '/'));
}

void Dir::VisitSubFolder(Path& left, Path& right, const SubFolder& folder)
{
    const std::string& nativeName = folder.name;
    PathStatus status;
    // The right folder is examined before anything is entered; when it is missing or not a folder,
    // the left one becomes a one-sided row only if such folders are listed.
    if (m_system.Examine(std::string(right.NativeFolder()) + nativeName, status) != 0 || !status.folder) {
        if (m_settings.listOneSidedFolders)
            OneSided(left, Side::First, folder);
        return;
    }
    const Identity rightIdentity{status.device, status.inode};
    const bool rightLink = status.link;

    const std::u16string name = PathFromNative(nativeName);
    // The marks let every exit restore both paths to the parent folder, whichever steps succeeded.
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
    const auto& la = m_left.ancestors;
    const auto& ra = m_right.ancestors;
    // If either side's folder is already on its ancestor stack, that is a loop: it is reported
    // with the left folder and skipped.
    if (std::find(la.begin(), la.end(), leftIdentity) != la.end() ||
        std::find(ra.begin(), ra.end(), rightIdentity) != ra.end()) {
        ShowSystemError(m_router, u"Dir::Iterate", left.Folder(), ELOOP);
        leave();
        return;
    }
    // Only links are checked for leading out; such a folder gets an outside-link row and is not
    // entered.
    if ((status.link && LeadsOut(m_left, left.Native())) || (rightLink && LeadsOut(m_right, right.Native()))) {
        Append(ResultRow::Make(left.Folder(), right.Folder(), kOutsideLinkResult));
        leave();
        return;
    }
    // Pushed before the recursive call and popped after it, so each stack holds just the folders
    // from the root down to the current one.
    m_left.ancestors.push_back(leftIdentity);
    m_right.ancestors.push_back(rightIdentity);
    Iterate(left, right, Depth::Below);
    m_left.ancestors.pop_back();
    m_right.ancestors.pop_back();
    leave();
}

void Dir::OneSided(Path& path, Side which, const SubFolder& folder)
{
    const bool leftSide = which == Side::First;
    Walked& side = leftSide ? m_left : m_right;
    const std::u16string name = PathFromNative(folder.name);
    const Path::Mark mark = path.Save();
    if (!path.EnterFolder(name, folder.name)) {
        ShowSystemError(m_router, u"Dir::Iterate", std::u16string(path.Folder()) + name, ENAMETOOLONG);
        return;
    }
    PathStatus status;
    if (const int error = m_system.Examine(path.Native(), status); error != 0) {
        ShowSystemError(m_router, u"Dir::Iterate", path.Folder(), error);
        path.LeaveFolder(mark);
        return;
    }
    const Identity identity{status.device, status.inode};
    // Only this side's ancestors are checked, since the other side has no such folder.
    if (std::find(side.ancestors.begin(), side.ancestors.end(), identity) != side.ancestors.end()) {
        ShowSystemError(m_router, u"Dir::Iterate", path.Folder(), ELOOP);
        path.LeaveFolder(mark);
        return;
    }
    // A one-sided link leading out gets an outside-link row instead of a missing-folder row, and
    // its contents are not listed.
    const bool out = status.link && LeadsOut(side, path.Native());
    Append(ResultRow::Make(leftSide ? path.Folder() : u"", leftSide ? u"" : path.Folder(),
                           out ? kOutsideLinkResult : kMissingFolderResult));
    if (!out) {
        side.ancestors.push_back(identity);
        ListOneSided(path, which);
        side.ancestors.pop_back();
    }
    path.LeaveFolder(mark);
}

void Dir::ListOneSided(Path& path, Side which)
{
    // Own listing and set: the walk's are in use by the folders above.
    FolderListing listing;
    ReadFolder(path, listing);
    FileSet files;
    files.Fill(listing, m_settings.filters);
    // Every filtered file in a one-sided folder becomes a missing row on that side.
    for (const FileEntry& file : files.Entries()) {
        if (Cancelled())
            return;
        Missing(path, file, which);
    }
    path.CutBack();
    for (const FolderItem& item : listing.Items()) {
        if (Cancelled())
            return;
        // Nested folders are visited only after all files of this folder; cancellation stops the
        // listing at once.
        if (item.folder)
            OneSided(path, which, {item.name, item.link});
    }
}

}  // namespace velmark
