/*
 * Holds settings in memory; Update applies a batch to a copy, which is committed only when no key
 * path was rejected.
 */
#include "platform/MemoryStore.h"

#include <cerrno>

namespace velmark {

IoResult MemoryStore::Update(const Batch& batch)
{
    StoreTree changed = m_tree;
    batch(changed);
    if (changed.Rejected()) return IoResult::Failure(EINVAL, "(memory store)", "invalid key path in a change to");
    m_tree = std::move(changed);
    return {};
}

}  // namespace velmark
