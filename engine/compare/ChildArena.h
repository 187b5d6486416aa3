#pragma once
// Scratch memory of one comparison for child arrays. Allocation is a pointer bump; memory is
// given back in stack order by releasing to a mark, and the blocks are kept for reuse, so a
// comparison of millions of elements allocates only a few blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace velmark {

class ChildArena {
public:
    struct Mark {
        size_t block = 0;
        size_t used = 0;  // 8-byte words used in that block
    };

    ChildArena() = default;
    ChildArena(const ChildArena&) = delete;
    ChildArena& operator=(const ChildArena&) = delete;

    // Uninitialised room for `count` values of T, 8-aligned, valid until released.
    template <class T>
    T* Allocate(size_t count)
    {
        static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);
        return static_cast<T*>(AllocateWords((count * sizeof(T) + 7) / 8));
    }

    Mark GetMark() const { return {m_block, m_used}; }
    // Gives back everything allocated after `mark` was taken.
    void Release(Mark mark)
    {
        m_block = mark.block;
        m_used = mark.used;
    }

private:
    static constexpr size_t kBlockWords = 1 << 16;

    struct Block {
        std::unique_ptr<uint64_t[]> words;
        size_t size = 0;
    };

    void* AllocateWords(size_t words);

    std::vector<Block> m_blocks;
    size_t m_block = 0;
    size_t m_used = 0;
};

}  // namespace velmark
