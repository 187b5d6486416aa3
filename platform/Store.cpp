/*
 * Each one-change write or delete wraps a single StoreTree call in a batch for Update, so it reads
 * the newest contents and saves in one step like any larger batch.
 */
#include "platform/Store.h"

namespace velmark {

IoResult SettingsStore::WriteDword(std::u16string_view key, std::u16string_view name, std::uint32_t value)
{
    return Update([&](StoreTree& tree) { tree.SetDword(key, name, value); });
}

IoResult SettingsStore::WriteSz(std::u16string_view key, std::u16string_view name, std::u16string_view text)
{
    return Update([&](StoreTree& tree) { tree.SetSz(key, name, text); });
}

// The tree's found-or-not result is dropped, so deleting an absent value reports only Update's
// IoResult.
IoResult SettingsStore::DeleteValue(std::u16string_view key, std::u16string_view name)
{
    return Update([&](StoreTree& tree) { tree.DeleteValue(key, name); });
}

IoResult SettingsStore::DeleteKey(std::u16string_view key)
{
    return Update([&](StoreTree& tree) { tree.DeleteKey(key); });
}

}  // namespace velmark
