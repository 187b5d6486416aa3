/*
 * Keeps up to kLimit prepared full-size blocks under one mutex. Fill counts a block as pending
 * before preparing it outside the lock, so concurrent fillers together never pass the limit, and
 * Take hands out the last block added.
 */
#include "engine/model/PageReserve.h"

#include <utility>

namespace velmark {

bool PageReserve::Fill()
{
    if (!m_wanted.load(std::memory_order_relaxed))
        return false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_blocks.size() + m_pending >= kLimit)
            return false;
        ++m_pending;
    }
    PageBlock block;
    try {
        block = PageBlock(PageBlock::kHugeSize);
        block.Prefault();
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        --m_pending;
        throw;
    }
    const std::lock_guard lock(m_mutex);
    --m_pending;
    m_blocks.push_back(std::move(block));
    return true;
}

PageBlock PageReserve::Take()
{
    const std::lock_guard lock(m_mutex);
    if (m_blocks.empty())
        return PageBlock();
    PageBlock block = std::move(m_blocks.back());
    m_blocks.pop_back();
    return block;
}

void PageReserve::Clear()
{
    // Swapped out so the blocks are released after the lock is dropped.
    std::vector<PageBlock> blocks;
    {
        const std::lock_guard lock(m_mutex);
        blocks.swap(m_blocks);
        m_wanted.store(false, std::memory_order_relaxed);
    }
}

}  // namespace velmark
