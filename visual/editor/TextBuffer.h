#pragma once
// The text of an editor held once: UTF-16 units in one gap buffer (edits near each other cost
// only the units between them) and the start of every line. Line breaks are "\n" alone. About
// 2 bytes per character and 4 bytes per line. No Qt here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

class TextBuffer {
public:
    TextBuffer();

    // The largest text a buffer holds (line starts are 32-bit).
    static constexpr size_t kMaxSize = 0xFFFFFFF0u;

    void Clear();
    // Room for `units` more units without growing (a file about to be read).
    void Reserve(size_t units);

    size_t Size() const { return m_capacity - GapLength(); }
    int LineCount() const { return static_cast<int>(m_starts.size()); }
    size_t LineStart(int line) const { return m_starts[static_cast<size_t>(line)]; }
    // The position of the line's end (its "\n", or the end of the text).
    size_t LineEnd(int line) const;
    size_t LineLength(int line) const { return LineEnd(line) - LineStart(line); }
    // The line holding `position` (a "\n" belongs to the line it ends).
    int LineOf(size_t position) const;
    // The longest line in units (grows with edits, never shrinks).
    size_t LongestLine() const { return m_longest; }

    char16_t At(size_t position) const
    {
        return position < m_gapStart ? m_data[position] : m_data[position + GapLength()];
    }
    // The units of a line without its "\n": a view into the buffer, or into `scratch` when the
    // gap splits the line.
    std::u16string_view Line(int line, std::u16string& scratch) const;
    std::u16string Slice(size_t from, size_t to) const;
    std::u16string Text() const { return Slice(0, Size()); }

    // The first `unit` (below 0x100) at or after `from`, or npos; fast on long texts.
    static size_t Find(std::u16string_view text, char16_t unit, size_t from = 0);

    // Appends at the end (filling); `text` has "\n" line breaks only. False when the buffer
    // would exceed kMaxSize (nothing is appended).
    bool Append(std::u16string_view text);
    // Replaces the units [from, to) with `text`. False when the buffer would exceed kMaxSize.
    bool Replace(size_t from, size_t to, std::u16string_view text);

private:
    size_t GapLength() const { return m_gapEnd - m_gapStart; }
    void MoveGap(size_t position);
    void EnsureGap(size_t units);

    std::unique_ptr<char16_t[]> m_data;  // uninitialised: untouched pages cost no memory
    size_t m_capacity = 0;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
    std::vector<uint32_t> m_starts;  // start of every line; the first is 0
    size_t m_longest = 0;
};

}  // namespace velmark
