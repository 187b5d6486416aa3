#include "engine/model/PageBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>
#include <utility>

namespace velmark {

namespace {
size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }
}  // namespace

PageBlock::PageBlock(size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    m_size = RoundUp(bytes == 0 ? 1 : bytes, page);
    // A huge-page run needs a 2 MB aligned start: map one more 2 MB and give back both ends.
    const bool huge = m_size >= kHugeSize;
    if (huge)
        m_size = RoundUp(m_size, kHugeSize);
    const size_t mapped = huge ? m_size + kHugeSize : m_size;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<std::byte*>(p);
    if (huge) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(start);
        const size_t head = RoundUp(at, kHugeSize) - at;
        if (head)
            munmap(start, head);
        const size_t tail = kHugeSize - head;
        if (tail)
            munmap(start + head + m_size, tail);
        start += head;
        madvise(start, m_size, MADV_HUGEPAGE);
    }
    m_data = start;
}

void PageBlock::Prefault()
{
    // A write is what makes the system provide a page (a read maps the shared zero page); the
    // pages are zero already, so writing a zero changes nothing.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* bytes = reinterpret_cast<volatile unsigned char*>(m_data);
    for (size_t at = 0; at < m_size; at += page)
        bytes[at] = 0;
}

PageBlock::~PageBlock() { Release(); }

PageBlock::PageBlock(PageBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void PageBlock::Release()
{
    if (m_data)
        munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

}  // namespace velmark
