#pragma once
// The configurable colours of the tree panes, kept in the store's "Colors" sub-key. Colours are
// 0x00BBGGRR values, as stored.
#include "platform/Store.h"

#include <cstdint>
#include <string_view>

namespace velmark {

inline constexpr std::u16string_view kColorsKey = u"Recent\\Colors";

constexpr std::uint32_t ColorRef(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return red | (std::uint32_t{green} << 8) | (std::uint32_t{blue} << 16);
}

struct PaneColors {
    std::uint32_t Header_1 = ColorRef(210, 255, 210);      // changed element name, background
    std::uint32_t Header_2 = ColorRef(255, 210, 210);      // deleted element name, background
    std::uint32_t Header_4 = ColorRef(0, 127, 0);          // selected changed element, background
    std::uint32_t Header_5 = ColorRef(160, 0, 0);          // selected deleted element, background
    std::uint32_t HeaderText_1 = ColorRef(0, 66, 0);       // changed element name, text
    std::uint32_t HeaderText_2 = ColorRef(99, 0, 0);       // deleted element name, text
    std::uint32_t Bk_1 = ColorRef(230, 255, 230);          // changed attribute, background
    std::uint32_t Bk_2 = ColorRef(255, 230, 230);          // deleted text, background
    std::uint32_t Text_1 = ColorRef(0, 127, 0);            // changed attribute, text
    std::uint32_t Text_2 = ColorRef(200, 0, 0);            // deleted text, text
    std::uint32_t DeletedElement = ColorRef(127, 0, 0);    // deleted element content, text

    bool operator==(const PaneColors&) const = default;
};

// Each colour stored as a DWORD replaces the one in `colors`; the others stay.
void ReadColors(const SettingsStore& store, PaneColors& colors);
// Writes every colour, creating the sub-key when needed.
IoResult WriteColors(SettingsStore& store, const PaneColors& colors);

}  // namespace velmark
