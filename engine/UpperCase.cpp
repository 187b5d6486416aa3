#include "engine/UpperCase.h"

#include <unicode/uchar.h>

#include <array>
#include <memory>

namespace velmark {
namespace {

struct Block {
    char32_t first;
    char32_t last;
};

// The blocks whose letters take part in case-insensitive comparison.
constexpr Block kMappedBlocks[] = {
    {0x0000, 0x024F}, // ASCII, Latin-1, Latin Extended-A and -B
    {0x0370, 0x03FF}, // Greek
    {0x0400, 0x04FF}, // Cyrillic
    {0x0530, 0x058F}, // Armenian
    {0x1E00, 0x1EFF}, // Latin Extended Additional
    {0x1F00, 0x1FFF}, // Greek Extended
    {0xFF00, 0xFFEF}, // fullwidth forms
};

using Table = std::array<char16_t, 0x10000>;

std::unique_ptr<Table> BuildTable()
{
    auto table = std::make_unique<Table>();
    for (char32_t ch = 0; ch < 0x10000; ++ch)
        (*table)[ch] = static_cast<char16_t>(ch);
    for (const Block& block : kMappedBlocks) {
        for (char32_t ch = block.first; ch <= block.last; ++ch) {
            const UChar32 upper = u_toupper(static_cast<UChar32>(ch));
            // A result outside the BMP cannot replace a single unit: keep the character.
            if (upper >= 0 && upper < 0x10000)
                (*table)[ch] = static_cast<char16_t>(upper);
        }
    }
    return table;
}

} // namespace

namespace detail {

char16_t UpperCaseFromTable(char16_t ch) noexcept
{
    // Built once; the static local's initialisation is thread-safe.
    static const std::unique_ptr<Table> table = BuildTable();
    return (*table)[ch];
}

} // namespace detail
} // namespace velmark
