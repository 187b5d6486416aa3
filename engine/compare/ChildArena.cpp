#include "engine/compare/ChildArena.h"

#include <algorithm>

namespace velmark {

void* ChildArena::AllocateWords(size_t words)
{
    if (words == 0)
        words = 1;
    if (m_block < m_blocks.size() && m_used + words <= m_blocks[m_block].size) {
        void* p = m_blocks[m_block].words.get() + m_used;
        m_used += words;
        return p;
    }
    // Move on to the next block; a kept block that is too small for this request is replaced.
    // Blocks before the current one stay untouched, so released marks remain valid.
    const size_t next = m_blocks.empty() ? 0 : m_block + 1;
    if (next == m_blocks.size())
        m_blocks.emplace_back();
    Block& block = m_blocks[next];
    if (block.size < words) {
        block.size = std::max(words, kBlockWords);
        block.words = std::make_unique_for_overwrite<uint64_t[]>(block.size);
    }
    m_block = next;
    m_used = words;
    return block.words.get();
}

}  // namespace velmark
