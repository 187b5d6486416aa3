#include "engine/model/Version11Text.h"

#include <cstdint>
#include <cstring>

namespace velmark {
namespace {

// Whether a unit of `text` is below U+0020, four units at a time: such a unit borrows into its
// own top bit when 0x20 is taken from every unit, and a borrow that reaches the next unit starts
// at one, so a top bit set in the end means there is one.
bool HasUnitBelowSpace(std::u16string_view text)
{
    constexpr std::uint64_t kSpaces = 0x0020002000200020u;
    constexpr std::uint64_t kTopBits = 0x8000800080008000u;
    const char16_t* const units = text.data();
    std::uint64_t found = 0;
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t four;
        std::memcpy(&four, units + i, sizeof four);
        found |= (four - kSpaces) & ~four;
    }
    found &= kTopBits;
    for (; i < text.size(); ++i) found |= units[i] < 0x20;
    return found != 0;
}

}  // namespace

bool NeedsVersion11(std::u16string_view text)
{
    // Nearly every text has no unit below U+0020 at all.
    if (!HasUnitBelowSpace(text)) return false;
    for (const char16_t c : text) {
        if (IsRestrictedControl(c)) return true;
    }
    return false;
}

}  // namespace velmark
