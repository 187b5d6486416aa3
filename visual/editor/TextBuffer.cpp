/*
 * Keeps UTF-16 text in a gap buffer: one array with an unused gap that MoveGap slides to the edit
 * point, so an edit copies only the text between the old and new gap positions, and EnsureGap or
 * Reserve reallocate when the gap is too small. Beside the text, m_starts holds each line's first
 * position, beginning with 0 and kept sorted, so line lookups are binary searches. Replace updates
 * m_starts before it touches storage. m_longest is the longest line measured by Append and
 * Replace; only Clear lowers it.
 */
#include "visual/editor/TextBuffer.h"

#include <algorithm>
#include <cstring>

namespace velmark {
namespace {

// Least slack EnsureGap adds beyond the requested units; texts over 16 times this size get a
// sixteenth of their size instead.
constexpr size_t kMinGap = 4096;

}  // namespace

// An empty buffer still has one line, starting at 0.
TextBuffer::TextBuffer() { m_starts.push_back(0); }

void TextBuffer::Clear()
{
    m_data.reset();
    m_capacity = m_gapStart = m_gapEnd = 0;
    m_starts.assign(1, 0);
    m_starts.shrink_to_fit();
    m_longest = 0;
}

void TextBuffer::Reserve(size_t units)
{
    if (GapLength() >= units)
        return;
    // With the gap at the end, all text lies in one block at the front, so a single memcpy carries
    // it and the new gap follows it.
    MoveGap(Size());
    const size_t size = Size();
    const size_t capacity = size + units;
    std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
    if (size)
        std::memcpy(data.get(), m_data.get(), size * sizeof(char16_t));
    m_data = std::move(data);
    m_capacity = capacity;
    m_gapStart = size;
    m_gapEnd = capacity;
}

size_t TextBuffer::LineEnd(int line) const
{
    const auto next = static_cast<size_t>(line) + 1;
    // A line ends just before the next line's start, so its '\n' is excluded; the last line runs
    // to the end of the text.
    return next < m_starts.size() ? m_starts[next] - 1 : Size();
}

int TextBuffer::LineOf(size_t position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<int>(after - m_starts.begin()) - 1;
}

std::u16string_view TextBuffer::Line(int line, std::u16string& scratch) const
{
    const size_t from = LineStart(line);
    const size_t to = LineEnd(line);
    // A line wholly before or wholly after the gap is returned in place, valid until the next
    // edit; only one straddling the gap is copied into scratch.
    if (to <= m_gapStart)
        return {m_data.get() + from, to - from};
    if (from >= m_gapStart)
        return {m_data.get() + from + GapLength(), to - from};
    scratch = Slice(from, to);
    return scratch;
}

std::u16string TextBuffer::Slice(size_t from, size_t to) const
{
    to = std::min(to, Size());
    if (from >= to)
        return {};
    std::u16string out;
    out.reserve(to - from);
    // Storage positions past the gap are the text positions plus the gap length.
    if (from < m_gapStart)
        out.append(m_data.get() + from, std::min(to, m_gapStart) - from);
    if (to > m_gapStart) {
        const size_t start = std::max(from, m_gapStart);
        out.append(m_data.get() + start + GapLength(), to - start);
    }
    return out;
}

void TextBuffer::MoveGap(size_t position)
{
    const size_t gap = GapLength();
    // The text between the old and new gap positions moves across the gap and the gap keeps its
    // length; position must not exceed Size().
    if (position < m_gapStart)
        std::memmove(m_data.get() + position + gap, m_data.get() + position, (m_gapStart - position) * sizeof(char16_t));
    else if (position > m_gapStart)
        std::memmove(m_data.get() + m_gapStart, m_data.get() + m_gapEnd, (position - m_gapStart) * sizeof(char16_t));
    m_gapStart = position;
    m_gapEnd = position + gap;
}

void TextBuffer::EnsureGap(size_t units)
{
    if (GapLength() >= units)
        return;
    const size_t size = Size();
    // With 100000 units and 10 requested, capacity becomes 100000 + 10 + 6250; the gap stays at
    // m_gapStart and the tail is copied to the new end.
    const size_t capacity = size + units + std::max(kMinGap, size / 16);
    std::unique_ptr<char16_t[]> data(new char16_t[capacity]);
    const size_t tail = m_capacity - m_gapEnd;
    if (m_gapStart)
        std::memcpy(data.get(), m_data.get(), m_gapStart * sizeof(char16_t));
    if (tail)
        std::memcpy(data.get() + capacity - tail, m_data.get() + m_gapEnd, tail * sizeof(char16_t));
    m_data = std::move(data);
    m_capacity = capacity;
    m_gapEnd = capacity - tail;
}

size_t TextBuffer::Find(std::u16string_view text, char16_t unit, size_t from)
{
    // The byte search finds the unit's low byte; the unit around it decides.
    const auto* bytes = reinterpret_cast<const char*>(text.data());
    const size_t length = text.size() * sizeof(char16_t);
    // memchr matches one byte, which may be half of a different unit, so each hit is checked as a
    // whole unit and the search resumes at the next unit.
    for (size_t at = from * sizeof(char16_t); at < length;) {
        const void* hit = std::memchr(bytes + at, unit, length - at);
        if (!hit)
            break;
        const size_t index = static_cast<size_t>(static_cast<const char*>(hit) - bytes) / sizeof(char16_t);
        if (text[index] == unit)
            return index;
        at = (index + 1) * sizeof(char16_t);
    }
    return std::u16string_view::npos;
}

bool TextBuffer::Append(std::u16string_view text)
{
    const size_t size = Size();
    if (text.size() > kMaxSize - size)
        return false;
    MoveGap(size);
    EnsureGap(text.size());
    std::memcpy(m_data.get() + size, text.data(), text.size() * sizeof(char16_t));
    m_gapStart += text.size();
    // Appending "c\nde" to "ab" gives start 4 and measures "abc" as 3, then the tail "de" as 2.
    for (size_t i = Find(text, u'\n'); i != std::u16string_view::npos; i = Find(text, u'\n', i + 1)) {
        const size_t start = size + i + 1;
        m_longest = std::max<size_t>(m_longest, start - 1 - m_starts.back());
        m_starts.push_back(static_cast<uint32_t>(start));
    }
    m_longest = std::max<size_t>(m_longest, Size() - m_starts.back());
    return true;
}

bool TextBuffer::Replace(size_t from, size_t to, std::u16string_view text)
{
    to = std::min(to, Size());
    from = std::min(from, to);
    if (text.size() > kMaxSize - (Size() - (to - from)))
        return false;
    // Lines: the breaks in [from, to) go, those of `text` come, the starts after `to` move.
    const auto lo = std::upper_bound(m_starts.begin(), m_starts.end(), from);
    const auto hi = std::upper_bound(lo, m_starts.end(), to);
    const auto at = static_cast<size_t>(lo - m_starts.begin());
    m_starts.erase(lo, hi);
    const int64_t delta = static_cast<int64_t>(text.size()) - static_cast<int64_t>(to - from);
    for (size_t i = at; i < m_starts.size(); ++i)
        m_starts[i] = static_cast<uint32_t>(static_cast<int64_t>(m_starts[i]) + delta);
    std::vector<uint32_t> added;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == u'\n')
            added.push_back(static_cast<uint32_t>(from + i + 1));
    m_starts.insert(m_starts.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());

    // Widening the gap over [from, to) drops the old text without copying it; the new text is then
    // written at the gap start.
    MoveGap(from);
    m_gapEnd += to - from;
    EnsureGap(text.size());
    if (!text.empty())
        std::memcpy(m_data.get() + m_gapStart, text.data(), text.size() * sizeof(char16_t));
    m_gapStart += text.size();

    // Only the first changed line and the lines created by new breaks are measured.
    const int first = LineOf(from);
    for (int line = first; line <= first + static_cast<int>(added.size()); ++line)
        m_longest = std::max(m_longest, LineLength(line));
    return true;
}

}  // namespace velmark
