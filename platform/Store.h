#pragma once
// The per-user settings store shared by the three programs (the key "Recent" and its
// sub-keys such as "Recent\\Colors"; see StoreTree for keys, names and types).
//
// Reading works on a snapshot taken when the store was opened or last reloaded or updated.
// Writing is a batch of changes applied in one step by Update: the store takes the newest
// contents, runs the batch on them and saves the result, so changes made meanwhile by
// another program are kept and only the batch's own values change.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/StoreTree.h"

namespace velmark {

// The key every program keeps its values under.
inline constexpr std::u16string_view kRecentKey = u"Recent";

class SettingsStore {
public:
    using Batch = std::function<void(StoreTree&)>;

    virtual ~SettingsStore() = default;

    virtual const StoreTree& Snapshot() const = 0;
    // Takes a new snapshot of the stored contents.
    virtual IoResult Reload() = 0;
    // Applies `batch` to the newest contents and saves them. The batch must not call back
    // into this store. A batch that named an invalid key changes nothing (error EINVAL).
    // On failure nothing is saved and the stored contents stay as they were.
    virtual IoResult Update(const Batch& batch) = 0;

    std::optional<std::uint32_t> ReadDword(std::u16string_view key, std::u16string_view name) const
    {
        return Snapshot().ReadDword(key, name);
    }
    std::optional<std::u16string> ReadSz(std::u16string_view key, std::u16string_view name) const
    {
        return Snapshot().ReadSz(key, name);
    }
    bool KeyExists(std::u16string_view key) const { return Snapshot().KeyExists(key); }
    std::vector<StoreValue> ListValues(std::u16string_view key) const { return Snapshot().ListValues(key); }
    std::vector<std::u16string> ListSubKeys(std::u16string_view key) const { return Snapshot().ListSubKeys(key); }

    // One-change batches.
    IoResult WriteDword(std::u16string_view key, std::u16string_view name, std::uint32_t value);
    IoResult WriteSz(std::u16string_view key, std::u16string_view name, std::u16string_view text);
    IoResult DeleteValue(std::u16string_view key, std::u16string_view name);
    IoResult DeleteKey(std::u16string_view key);
};

}  // namespace velmark
