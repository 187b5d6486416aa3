#include "engine/model/StringPool.h"

#include <algorithm>
#include <cstring>

namespace velmark {

void* StringPool::Carve(size_t bytes, size_t align)
{
    if (bytes == 0)
        bytes = align;
    const size_t pad = m_cursor ? (align - reinterpret_cast<uintptr_t>(m_cursor) % align) % align : 0;
    if (m_cursor && pad + bytes <= m_left) {
        std::byte* p = m_cursor + pad;
        m_cursor = p + bytes;
        m_left -= pad + bytes;
        return p;
    }
    // A small request opens a new block when the current one is nearly used up; anything else
    // gets storage of its own so a big text does not waste a block's rest.
    if (bytes <= kLargeRequest && (m_cursor == nullptr || m_left <= kSmallRest)) {
        OpenBlock(m_blocks.empty() ? kFirstBlockSize : std::min(m_blocks.back().Size() * 2, kLastBlockSize));
        m_cursor = m_blocks.back().Data() + bytes;
        m_left = m_blocks.back().Size() - bytes;
        return m_blocks.back().Data();
    }
    // Left uninitialised: the caller fills it, and its pages are touched once.
    m_large.push_back(std::make_unique_for_overwrite<std::byte[]>(bytes));
    return m_large.back().get();
}

void StringPool::OpenBlock(size_t size)
{
    PageBlock prepared = m_reserve && size == kLastBlockSize ? m_reserve->Take()
                         : m_blocks.empty()                  ? std::move(m_spareFirst)
                                                             : PageBlock();
    if (prepared.Size() == size) {
        m_blocks.push_back(std::move(prepared));
    } else {
        // The block is filled from its start: its pages provided in one call, not one fault each.
        m_blocks.emplace_back(size);
        m_blocks.back().Prefault();
    }
    if (m_reserve && size == kLastBlockSize)
        m_reserve->Want();
}

void* StringPool::Allocate(size_t bytes) { return Carve(bytes, 2); }

int32_t* StringPool::AllocateArray(size_t count)
{
    return static_cast<int32_t*>(Carve(count * sizeof(int32_t), 4));
}

uint64_t* StringPool::AllocateWords(size_t count)
{
    return static_cast<uint64_t*>(Carve(count * sizeof(uint64_t), 8));
}

char16_t* StringPool::Copy(std::u16string_view text) { return Concat(text, {}); }

char16_t* StringPool::Concat(std::u16string_view a, std::u16string_view b)
{
    auto* p = static_cast<char16_t*>(Allocate((a.size() + b.size() + 1) * sizeof(char16_t)));
    if (!a.empty())
        std::memcpy(p, a.data(), a.size() * sizeof(char16_t));
    if (!b.empty())
        std::memcpy(p + a.size(), b.data(), b.size() * sizeof(char16_t));
    p[a.size() + b.size()] = 0;
    return p;
}

char16_t* StringPool::Adopt(std::u16string&& text, size_t start)
{
    m_adopted.push_back(std::make_unique<std::u16string>(std::move(text)));
    return m_adopted.back()->data() + std::min(start, m_adopted.back()->size());
}

void StringPool::DiscardPages() noexcept
{
    for (PageBlock& block : m_blocks)
        block.Discard();
}

void StringPool::Clear()
{
    // A series of small documents reuses the first block instead of having the system provide
    // fresh pages for each one.
    if (!m_blocks.empty() && m_blocks.front().Size() == kFirstBlockSize)
        m_spareFirst = std::move(m_blocks.front());
    m_blocks.clear();
    m_large.clear();
    m_adopted.clear();
    m_cursor = nullptr;
    m_left = 0;
}

}  // namespace velmark
