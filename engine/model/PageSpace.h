#pragma once
// One span of address space, reserved once for the whole process, from which every PageBlock is
// taken. The records of all documents then lie within one span, so a record is reached from the
// span's start by a 32-bit number of 8-byte units (NodeLink) instead of a 64-bit pointer.
#include <cstddef>
#include <cstdint>
#include <map>

namespace velmark::PageSpace {

// Records are reached in steps of this many bytes; 32 bits of steps cover 32 GB.
inline constexpr size_t kStep = 8;

namespace detail {
// The span's start: set under a lock by the first Take, before any block of the span exists, so
// whoever holds a record of it sees the start set.
extern std::byte* g_start;
}  // namespace detail

inline std::byte* Start() { return detail::g_start; }

// `bytes` (a whole number of pages) of zero-filled memory inside the span; throws std::bad_alloc
// when the span has no room left or the system refuses.
std::byte* Take(size_t bytes);
// Gives memory from Take back: its pages return to the system, the span keeps the room for the
// next Take. Never touch the memory afterwards.
void Give(std::byte* data, size_t bytes) noexcept;

// The bytes of the span in use, for tests and accounting.
size_t BytesTaken();

// The bookkeeping of the span's room: runs given back are joined with their neighbours, a request
// takes the smallest run that holds it, else the room above everything taken so far.
class FreeRuns {
public:
    FreeRuns(size_t size, size_t first) : m_size(size), m_top(first) {}
    // The offset of `bytes` of free room, taken; false when no run and not the top holds them.
    bool Take(size_t bytes, size_t& offset);
    void Give(size_t offset, size_t bytes);
    void Resize(size_t size) { m_size = size; }
    // Everything from here on is free.
    size_t Top() const { return m_top; }
    size_t RunCount() const { return m_runs.size(); }

private:
    size_t m_size;
    size_t m_top;
    std::map<size_t, size_t> m_runs;  // free runs below the top: offset -> bytes
};

}  // namespace velmark::PageSpace
