#include "engine/model/PageSpace.h"

#include <sys/mman.h>
#include <unistd.h>

#include <iterator>
#include <mutex>
#include <new>

namespace velmark::PageSpace {

std::byte* detail::g_start = nullptr;

namespace {

// The largest span 32-bit steps reach; smaller ones are tried when the system (an address-space
// limit) refuses it.
constexpr size_t kLargestSpan = (size_t(1) << 32) * kStep;
constexpr size_t kSmallestSpan = size_t(256) << 20;
// Nothing is handed out below this offset, so step 0 reaches no record and serves as null.
constexpr size_t kFirstOffset = 64 * 1024;

struct Span {
    std::mutex mutex;
    FreeRuns room{0, kFirstOffset};
    size_t taken = 0;

    bool Reserve()
    {
        for (size_t bytes = kLargestSpan; bytes >= kSmallestSpan; bytes /= 2) {
            // Reserved without access and without a charge on the system's memory; Take maps the
            // parts in use.
            void* p = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p != MAP_FAILED) {
                detail::g_start = static_cast<std::byte*>(p);
                room.Resize(bytes);
                return true;
            }
        }
        return false;
    }
};

Span& TheSpan()
{
    static Span* span = new Span;  // never destroyed: blocks may be given back during exit
    return *span;
}

}  // namespace

bool FreeRuns::Take(size_t bytes, size_t& offset)
{
    auto best = m_runs.end();
    for (auto it = m_runs.begin(); it != m_runs.end(); ++it)
        if (it->second >= bytes && (best == m_runs.end() || it->second < best->second))
            best = it;
    if (best != m_runs.end()) {
        offset = best->first;
        const size_t rest = best->second - bytes;
        m_runs.erase(best);
        if (rest)
            m_runs.emplace(offset + bytes, rest);
        return true;
    }
    if (m_top > m_size || m_size - m_top < bytes)
        return false;
    offset = m_top;
    m_top += bytes;
    return true;
}

void FreeRuns::Give(size_t offset, size_t bytes)
{
    auto next = m_runs.lower_bound(offset);
    if (next != m_runs.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == offset) {
            offset = before->first;
            bytes += before->second;
            m_runs.erase(before);
        }
    }
    if (next != m_runs.end() && offset + bytes == next->first) {
        bytes += next->second;
        m_runs.erase(next);
    }
    if (offset + bytes == m_top)
        m_top = offset;  // joined with its neighbours above, so nothing free ends below it
    else
        m_runs.emplace(offset, bytes);
}

std::byte* Take(size_t bytes)
{
    Span& span = TheSpan();
    size_t offset = 0;
    {
        const std::lock_guard lock(span.mutex);
        if (!detail::g_start && !span.Reserve())
            throw std::bad_alloc();
        if (!span.room.Take(bytes, offset))
            throw std::bad_alloc();
        span.taken += bytes;
    }
    std::byte* at = detail::g_start + offset;
    // Fresh zero-filled pages in place of the reserved ones.
    if (mmap(at, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
        const std::lock_guard lock(span.mutex);
        span.room.Give(offset, bytes);
        span.taken -= bytes;
        throw std::bad_alloc();
    }
    return at;
}

void Give(std::byte* data, size_t bytes) noexcept
{
    if (!bytes)
        return;
    // The pages go back to the system; the room stays reserved, without access.
    mmap(data, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    Span& span = TheSpan();
    const std::lock_guard lock(span.mutex);
    span.room.Give(static_cast<size_t>(data - detail::g_start), bytes);
    span.taken -= bytes;
}

size_t BytesTaken()
{
    Span& span = TheSpan();
    const std::lock_guard lock(span.mutex);
    return span.taken;
}

}  // namespace velmark::PageSpace
