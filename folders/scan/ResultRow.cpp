#include "folders/scan/ResultRow.h"

#include <algorithm>

namespace velmark {

static_assert(sizeof(ResultRow::leftPath) + sizeof(ResultRow::rightPath) == 1040);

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
    case kMissingResult:
        return RowCategory::Missing;
    default:
        return RowCategory::Folder;
    }
}

std::unique_ptr<ResultRow> ResultRow::Make(std::u16string_view left, std::u16string_view right,
                                           std::int32_t result)
{
    auto row = std::make_unique<ResultRow>();
    left = left.substr(0, kPathUnits - 1);
    right = right.substr(0, kPathUnits - 1);
    std::copy(left.begin(), left.end(), row->leftPath);
    std::copy(right.begin(), right.end(), row->rightPath);
    row->result = result;
    row->category = CategoryOf(result);
    return row;
}

void FolderTotals::Count(std::int32_t result)
{
    switch (CategoryOf(result)) {
    case RowCategory::Identical:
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
