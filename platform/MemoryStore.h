#pragma once
// A settings store that lives in memory only: for tests and for runs that must not touch
// the user's store.

#include "platform/Store.h"

namespace velmark {

class MemoryStore : public SettingsStore {
public:
    MemoryStore() = default;
    explicit MemoryStore(StoreTree contents) : m_tree(std::move(contents)) {}

    const StoreTree& Snapshot() const override { return m_tree; }
    IoResult Reload() override { return {}; }
    IoResult Update(const Batch& batch) override;

private:
    StoreTree m_tree;
};

}  // namespace velmark
