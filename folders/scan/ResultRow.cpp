/*
 * Maps result codes to row categories, then builds rows and the run's totals from that one
 * mapping. The window's category mask and the run's counters therefore agree on which code is
 * which kind.
 */
#include "folders/scan/ResultRow.h"

namespace velmark {

RowCategory CategoryOf(std::int32_t result)
{
    switch (result) {
    case 0:
        return RowCategory::Identical;
    case 1:
    case 2:
        return RowCategory::Different;
    case 3:
    case 4:
    case 6:
        return RowCategory::Errors;
    // kMissingResult is 5, so the library's "file cannot be opened" code lands here too, not among
    // errors.
    case kMissingResult:
        return RowCategory::Missing;
    // The folder codes 10, 11 and 12, and any code not listed above, fall here.
    default:
        return RowCategory::Folder;
    }
}

std::unique_ptr<ResultRow> ResultRow::Make(std::u16string_view left, std::u16string_view right,
                                           std::int32_t result)
{
    auto row = std::make_unique<ResultRow>();
    row->leftPath = left;
    row->rightPath = right;
    row->result = result;
    row->category = CategoryOf(result);
    return row;
}

void FolderTotals::Count(std::int32_t result)
{
    switch (CategoryOf(result)) {
    case RowCategory::Identical:
        // A compared pair is two files, hence 2. A file on one side only adds 1, and a folder row
        // adds nothing.
        identical += 2;
        break;
    case RowCategory::Different:
        different += 2;
        break;
    case RowCategory::Errors:
        errors += 2;
        break;
    case RowCategory::Missing:
        missing += 1;
        break;
    case RowCategory::Folder:
        break;
    }
}

}  // namespace velmark
