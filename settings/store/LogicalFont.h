#pragma once
// A font as the store keeps it: the fields of a logical font by their store value names, in the
// sub-key "Font1" (tree panes) or "Font2" (XML element window).
#include "platform/Store.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

struct LogicalFont {
    static constexpr std::size_t kMaxFaceName = 31;

    std::int32_t Height = 0;  // negative: character height, positive: cell height, in pixels
    std::int32_t Width = 0;   // 0: chosen from the height
    std::int32_t Weight = 0;  // 0 default, 400 normal, 700 bold
    std::uint8_t Italic = 0;
    std::uint8_t Underline = 0;
    std::uint8_t CharSet = 0;
    std::uint8_t PitchAndFamily = 0;
    std::u16string FaceName;  // at most kMaxFaceName characters are read back

    bool operator==(const LogicalFont&) const = default;
};

enum class FontKey {
    Tree,           // "Font1"
    ElementWindow,  // "Font2"
};

std::u16string_view FontKeyPath(FontKey which);

// Nothing when the sub-key is missing. Otherwise `start` (the system's fixed font) with each
// field that is stored with the right type replaced; the byte fields take the low byte of their
// DWORD; `FaceName` is taken when it is text of at most kMaxFaceName characters.
std::optional<LogicalFont> ReadFont(const SettingsStore& store, FontKey which, const LogicalFont& start);
// Writes every field, and `itemHeight` (the panes' item height, for information only: it is not
// read back), creating the sub-key when needed.
IoResult WriteFont(SettingsStore& store, FontKey which, const LogicalFont& font, std::uint32_t itemHeight);

}  // namespace velmark
