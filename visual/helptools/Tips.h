#pragma once
// The tips of the Tip of the Day dialog and the rules that step through them.
#include <QString>

#include <cstdint>

namespace velmark {

inline constexpr uint32_t kFirstTip = 1801;
inline constexpr uint32_t kLastTip = 1843;

// The text of tip `id` (kFirstTip..kLastTip); empty for any other id.
QString TipText(uint32_t id);
// The tip shown for a stored value: the value itself when it names a tip, else the first tip.
uint32_t ShownTip(uint32_t stored);
// The tip after `id`: the last and 0 wrap to the first.
uint32_t NextTip(uint32_t id);

}  // namespace velmark
