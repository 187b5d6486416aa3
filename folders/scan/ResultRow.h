#pragma once
// One row of the result list of a run, its category, and the totals of a run.

#include <cstddef>
#include <cstdint>
#include <memory>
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

// 0 identical; 1, 2 different; 3, 4, 6 errors; 5 missing; 10 and anything else a folder row.
RowCategory CategoryOf(std::int32_t result);

struct ResultRow {
    static constexpr std::size_t kPathUnits = 260;

    // Zero-terminated full paths. The left one is empty for a file found in the second folder
    // only, the right one for a file found in the first folder only; a folder row holds the
    // two folders. The two buffers (1040 bytes) are the block sent to the visual program.
    char16_t leftPath[kPathUnits] = {};
    char16_t rightPath[kPathUnits] = {};
    std::int32_t result = 0;
    RowCategory category = RowCategory::Folder;

    // A row with its category from `result`; each path has at most kPathUnits - 1 units
    // (callers refuse longer paths before).
    static std::unique_ptr<ResultRow> Make(std::u16string_view left, std::u16string_view right,
                                           std::int32_t result);

    std::u16string_view Left() const { return leftPath; }
    std::u16string_view Right() const { return rightPath; }
};

// Counters of files, not pairs: a compared pair adds 2, a file on one side only adds 1.
struct FolderTotals {
    std::int32_t errors = 0;
    std::int32_t different = 0;
    std::int32_t missing = 0;
    std::int32_t identical = 0;

    // Adds one row's files: 0 identical +2; 1, 2 different +2; 3, 4, 6 errors +2; 5 missing +1;
    // other codes nothing.
    void Count(std::int32_t result);
    // "Total files".
    std::int32_t Total() const { return errors + different + missing + identical; }
};

}  // namespace velmark
