#pragma once
// The main window's title.
#include <string>
#include <string_view>

namespace velmark {

inline constexpr char16_t kMainTitle[] = u"Quarnel Pro (64-bit)";

// After Compare Files: "LEFT - RIGHT [Quarnel Pro (64-bit)]" with the two file combo texts. When
// they have 120 units or more together, each longer than 60 units is cut at a separator ("/" or
// "\\") so that less than 60 units follow it, with "..." in place of the three units before it.
std::u16string ComparedTitle(std::u16string_view left, std::u16string_view right);

// One text shortened by that rule.
std::u16string ShortenForTitle(std::u16string_view text);

}  // namespace velmark
