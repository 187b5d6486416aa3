/*
 * Takes single typed values from a store snapshot. The signed TakeDword reuses the unsigned one
 * and only reinterprets its bits, and TakeText adds an emptiness and length check. Each one
 * returns false and leaves its target untouched unless the value was read with its expected type.
 */
#include "settings/store/StoreValues.h"

namespace velmark {

bool TakeDword(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
               std::uint32_t& target)
{
    const auto value = store.ReadDword(key, name);
    if (!value)
        return false;
    target = *value;
    return true;
}

bool TakeDword(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
               std::int32_t& target)
{
    std::uint32_t bits = 0;
    if (!TakeDword(store, key, name, bits))
        return false;
    target = static_cast<std::int32_t>(bits);
    return true;
}

bool TakeText(const SettingsStore& store, std::u16string_view key, std::u16string_view name,
              std::u16string& target, std::size_t maxLength)
{
    auto text = store.ReadSz(key, name);
    // An empty text counts as absent, so a stored empty string never replaces a default such as
    // "default" in ExternalApplication.
    if (!text || text->empty() || text->size() > maxLength)
        return false;
    target = std::move(*text);
    return true;
}

}  // namespace velmark
