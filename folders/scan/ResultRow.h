#pragma once
// One row of the result list of a run, its category, and the totals of a run.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmark {

// One bit per kind of row; a set of them is the window's view mask.
enum class RowCategory : std::uint32_t {
    Folder = 1,
    Identical = 2,
    Different = 4,
    Missing = 8,
    Errors = 16,
};

// Result codes a row carries besides the library's 0 to 6.
inline constexpr std::int32_t kMissingResult = 5;  // also the library's "file cannot be opened"
inline constexpr std::int32_t kFolderResult = 10;
// A sub-folder found on one side only (its files follow as missing rows); a folder row.
inline constexpr std::int32_t kMissingFolderResult = 11;
// A sub-folder that is a link leading out of the compared folder: listed, not entered; a
// folder row.
inline constexpr std::int32_t kOutsideLinkResult = 12;

// 0 identical; 1, 2 different; 3, 4, 6 errors; 5 missing; 10 and anything else a folder row.
RowCategory CategoryOf(std::int32_t result);

// What the walk's own examination said of one side's file (no second look is taken).
struct FileFacts {
    bool known = false;         // false: nothing on this side, or it could not be examined
    std::int64_t size = 0;      // bytes
    std::int64_t modified = 0;  // nanoseconds since 1970-01-01 UTC
};

struct ResultRow {
    // Full paths. The left one is empty for a file found in the second folder only, the right
    // one for a file found in the first folder only; a folder row holds the two folders (a
    // missing-folder row the one that exists, ending in "/"). No length limit: the block sent
    // to the visual program refuses what it cannot hold.
    std::u16string leftPath;
    std::u16string rightPath;
    std::int32_t result = 0;
    RowCategory category = RowCategory::Folder;
    // Units at the start of each path that are the compared folder (with its "/"); the rest is
    // the path relative to it. 0 on an empty side.
    std::uint32_t leftRoot = 0;
    std::uint32_t rightRoot = 0;
    FileFacts leftFacts;
    FileFacts rightFacts;

    // A row with its category from `result`.
    static std::unique_ptr<ResultRow> Make(std::u16string_view left, std::u16string_view right,
                                           std::int32_t result);

    std::u16string_view Left() const { return leftPath; }
    std::u16string_view Right() const { return rightPath; }
    // The path below the compared folder, of whichever side has one.
    std::u16string_view Relative() const
    {
        return leftPath.empty() ? std::u16string_view(rightPath).substr(rightRoot)
                                : std::u16string_view(leftPath).substr(leftRoot);
    }
    bool IsFolderRow() const { return category == RowCategory::Folder; }
};

// Counters of files, not pairs: a compared pair adds 2, a file on one side only adds 1.
struct FolderTotals {
    std::int32_t errors = 0;
    std::int32_t different = 0;
    std::int32_t missing = 0;
    std::int32_t identical = 0;
    // Not files, and not in "Total files": sub-folders reached through a link that leads out
    // of the compared folder (listed, not entered), and sub-folders found on one side only.
    std::int32_t outsideLinks = 0;
    std::int32_t missingFolders = 0;

    // Adds one row's files: 0 identical +2; 1, 2 different +2; 3, 4, 6 errors +2; 5 missing +1;
    // other codes nothing.
    void Count(std::int32_t result);
    // "Total files".
    std::int32_t Total() const { return errors + different + missing + identical; }
};

}  // namespace velmark
