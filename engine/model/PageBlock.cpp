#include "engine/model/PageBlock.h"

#include "engine/model/PageSpace.h"

#include <sys/mman.h>
#include <unistd.h>

#include <utility>

namespace velmark {

namespace {
size_t RoundUp(size_t value, size_t unit) { return (value + unit - 1) / unit * unit; }
}  // namespace

PageBlock::PageBlock(size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    m_size = RoundUp(bytes == 0 ? 1 : bytes, page);
    // Ordinary pages, not huge ones: a huge page comes from the system's large free runs, which
    // on a virtual machine are mostly memory the host has to provide again on first touch (and
    // on a busy host may first have to be gathered); measured, the first touch of huge pages took
    // three to four times as long as the same memory in small pages, which come from memory
    // freed recently.
    // Taken from the process's one span, so that records of any document are reached by NodeLink.
    m_data = PageSpace::Take(m_size);
}

void PageBlock::Prefault()
{
    // One call has the system provide every page; where that call is not known, a write to each
    // page does the same (a read would map the shared zero page). The pages are zero already, so
    // writing a zero changes nothing.
#ifdef MADV_POPULATE_WRITE
    if (madvise(m_data, m_size, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* bytes = reinterpret_cast<volatile unsigned char*>(m_data);
    for (size_t at = 0; at < m_size; at += page)
        bytes[at] = 0;
}

void PageBlock::Discard() noexcept
{
    if (m_data)
        madvise(m_data, m_size, MADV_DONTNEED);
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
        PageSpace::Give(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

}  // namespace velmark
