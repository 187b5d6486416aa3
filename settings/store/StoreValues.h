#pragma once
// How single values are taken from the per-user store. A value is taken only when it is there
// with the expected type; anything else (missing, stored as the other type) leaves the target
// as it was.
#include "platform/Store.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velmark {

// Texts of the settings record fit 259 characters (a 260-unit buffer with its terminator).
inline constexpr std::size_t kMaxStoredText = 259;
// Paths kept by the visual program have no such buffer.
inline constexpr std::size_t kNoTextLimit = std::numeric_limits<std::size_t>::max();

// Copies the DWORD `name` of `key` into `target`; returns whether it was taken.
bool TakeDword(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
               std::uint32_t& target);
// The same for a signed field: the 32 bits are taken as they are (-111 is stored as 0xFFFFFF91).
bool TakeDword(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
               std::int32_t& target);
// Copies the SZ `name` of `key` into `target` when it is not empty and has at most `maxLength`
// characters.
bool TakeText(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
              std::u16string& target, std::size_t maxLength);

}  // namespace velmark
