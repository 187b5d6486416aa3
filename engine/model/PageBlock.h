#pragma once
// A zero-filled run of memory taken from the system, inside the process's PageSpace, for the
// per-document record and text stores. Pages are filled in only when first touched (or prepared
// ahead, see Prefault), so nothing is zeroed twice.
#include <cstddef>

namespace velmark {

class PageBlock {
public:
    // The size of a full block of the stores (2 MB).
    static constexpr size_t kHugeSize = size_t(2) << 20;

    PageBlock() = default;
    // Reserves `bytes` (rounded up to whole pages); throws std::bad_alloc when the system refuses, as new does.
    explicit PageBlock(size_t bytes);
    ~PageBlock();
    PageBlock(PageBlock&& other) noexcept;
    PageBlock& operator=(PageBlock&& other) noexcept;
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;

    // Has the system fill in every page now, so later writes find them present.
    void Prefault();
    // Gives the pages back to the system; the block stays reserved, reading as zeros.
    void Discard() noexcept;

    std::byte* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    void Release();

    std::byte* m_data = nullptr;
    size_t m_size = 0;
};

}  // namespace velmark
