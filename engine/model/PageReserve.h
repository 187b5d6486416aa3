#pragma once
// Full-size (2 MB) blocks made present in memory ahead of need. A page of fresh memory is slow to
// provide on first touch, so whichever thread of a load has time to spare (the builder waiting
// for events, the parser waiting for the builder) fills the reserve, and the document's record and
// text stores take a prepared block whenever they open a full-size one. Safe to use from several
// threads at once.
#include "engine/model/PageBlock.h"

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace velmark {

class PageReserve {
public:
    // Blocks prepared and not yet taken, at most.
    static constexpr size_t kLimit = 2;

    PageReserve() = default;
    PageReserve(const PageReserve&) = delete;
    PageReserve& operator=(const PageReserve&) = delete;

    // Filling is worthwhile once a store opens full-size blocks; until then Fill does nothing.
    void Want() { m_wanted.store(true, std::memory_order_relaxed); }
    // Prepares one more block when it is wanted and fewer than kLimit wait; false when it
    // prepared none. Throws std::bad_alloc when the system refuses the memory.
    bool Fill();
    // A prepared block of PageBlock::kHugeSize bytes, or an empty block when none waits.
    PageBlock Take();
    // Gives back every prepared block; nothing is wanted until the next Want.
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<PageBlock> m_blocks;
    size_t m_pending = 0;  // blocks being prepared outside the lock
    std::atomic<bool> m_wanted{false};
};

}  // namespace velmark
