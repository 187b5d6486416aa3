#pragma once
// Spans of a shown string (an element's attribute text or its text) to be drawn in a difference
// colour. Offsets and lengths are UTF-16 units into the string as stored in the element record
// (the attribute text still holds its U+08FE / U+08FF quotes, one unit each, so offsets are the
// same in the shown form).
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmark {

// What a run marks; the painter uses it as the content colour index.
enum RunKind : uint8_t {
    kRunChangedValue = 1,  // a whole attribute value that differs from its partner's
    kRunChangedChars = 2,  // inserted or changed characters or words, or an unpaired attribute
    kRunIgnored = 3,       // an ignored attribute
};

struct HighlightRun {
    uint32_t start = 0;
    uint32_t length = 0;
    uint8_t kind = 0;

    bool operator==(const HighlightRun&) const = default;
};

// At most kCapacity runs in increasing order of start; a run that touches the previous one and
// has the same kind extends it. Once the table is full the rest is not recorded (not shown).
struct HighlightRuns {
    static constexpr size_t kCapacity = 400;

    std::array<HighlightRun, kCapacity> runs{};
    size_t count = 0;
    uint32_t lastEnd = 0;  // end of the last run (start + length)
    uint8_t lastKind = 0;  // kind of the last run; 0 while there is none

    const HighlightRun* begin() const { return runs.data(); }
    const HighlightRun* end() const { return runs.data() + count; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const HighlightRun& operator[](size_t index) const { return runs[index]; }
    void Clear() { count = 0, lastEnd = 0, lastKind = 0; }
};

// Adds one run and returns whether there is room for another. With the table full nothing is
// added. A run that starts where the last one ended and has its kind makes the last one longer.
// An empty run adds nothing.
bool AddRun(HighlightRuns& runs, uint32_t start, uint32_t length, uint8_t kind);

}  // namespace velmark
