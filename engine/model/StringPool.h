#pragma once
// Per-document storage for texts, attribute texts and child-group arrays. Nothing is freed singly;
// the whole pool goes when the document is closed or reloaded.
#include "engine/model/PageBlock.h"
#include "engine/model/PageReserve.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

class StringPool {
public:
    // Blocks double from the first size up to the last, 2 MB.
    static constexpr size_t kFirstBlockSize = 65536;
    static constexpr size_t kLastBlockSize = PageBlock::kHugeSize;
    static constexpr size_t kLargeRequest = 32767;  // larger requests get an allocation of their own
    static constexpr size_t kSmallRest = 2047;      // a block with more left is not abandoned

    StringPool() = default;
    StringPool(const StringPool&) = delete;
    StringPool& operator=(const StringPool&) = delete;

    // Raw bytes, aligned to 2 (UTF-16 units).
    void* Allocate(size_t bytes);
    // An array of `count` 32-bit integers, 4-aligned.
    int32_t* AllocateArray(size_t count);
    // An array of `count` 64-bit words, 8-aligned.
    uint64_t* AllocateWords(size_t count);
    // A NUL-terminated copy of `text`.
    char16_t* Copy(std::u16string_view text);
    // A NUL-terminated string holding a then b.
    char16_t* Concat(std::u16string_view a, std::u16string_view b);
    // Takes `text` over as storage of its own, its characters where they stand: a long text
    // collected while loading is kept without a second copy. Its units from `start` on, up to
    // its end (where a NUL stands), are the text; the pointer to them is returned.
    char16_t* Adopt(std::u16string&& text, size_t start);
    void Clear();
    // Gives the pages of every block back to the system (see XMLTree::DiscardPages).
    void DiscardPages() noexcept;
    // Full-size blocks are taken from `reserve` when it has one prepared (see PageReserve); the
    // reserve outlives the pool's use of it.
    void UseReserve(PageReserve* reserve) { m_reserve = reserve; }

private:
    void* Carve(size_t bytes, size_t align);

    void OpenBlock(size_t size);

    std::vector<PageBlock> m_blocks;
    PageBlock m_spareFirst;  // the first block, kept through Clear for the next document
    PageReserve* m_reserve = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> m_large;
    std::vector<std::unique_ptr<std::u16string>> m_adopted;
    std::byte* m_cursor = nullptr;
    size_t m_left = 0;
};

}  // namespace velmark
