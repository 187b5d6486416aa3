/*
 * Marks which units of `left` the forward alignment finds common with `right`, then turns every
 * stretch of unmarked units into a highlight run at a given offset. CharAligner provides the test
 * for AlignForward: the units must be equal, and a candidate further ahead must be confirmed by
 * the pairs after it. Only `left` is marked; `right` is only read.
 */
#include "engine/pairing/CharDifferences.h"

#include "engine/UpperCase.h"
#include "engine/pairing/CandidateOrder.h"

#include <algorithm>

namespace velmark {
namespace {

class CharAligner {
public:
    CharAligner(std::u16string_view left, std::u16string_view right, bool ignoreCase)
        : m_left(left), m_right(right), m_ignoreCase(ignoreCase)
    {
    }

    bool Same(size_t l, size_t r) const
    {
        // With ignoreCase, both units go through UpperCase before the comparison.
        return m_ignoreCase ? UpperCase(m_left[l]) == UpperCase(m_right[r]) : m_left[l] == m_right[r];
    }

    // The pairs after a candidate further ahead confirm it, so that a stray equal character
    // does not pull the alignment away from a better one nearer by.
    bool Confirmed(size_t l, size_t r, uint32_t x, uint32_t y) const
    {
        // At most four following pairs are checked. Candidate (3, 1) checks 3, and (10, 2) checks
        // 4; the end of a string or a pair of two blanks accepts early.
        const uint32_t n = std::min<uint32_t>(std::max(x, y), 4);
        for (uint32_t k = 1; k <= n; ++k) {
            if (l + k >= m_left.size() || r + k >= m_right.size())
                return true;
            if (m_left[l + k] <= u' ' && m_right[r + k] <= u' ')
                return true;
            if (!Same(l + k, r + k))
                return false;
        }
        return true;
    }

    std::vector<uint8_t> Run() const
    {
        // Units past the point where the alignment stops stay 0, so they are highlighted as
        // changed.
        std::vector<uint8_t> marks(m_left.size(), 0);
        AlignForward(m_left.size(), m_right.size(), [&](size_t l, size_t r, const CandidateOrder& order) {
            // A candidate at the origin is taken on equality alone; any other candidate must also
            // be confirmed.
            if (!Same(l, r) || !(order.AtOrigin() || Confirmed(l, r, order.X(), order.Y())))
                return false;
            marks[l] = 1;
            return true;
        });
        return marks;
    }

private:
    std::u16string_view m_left;
    std::u16string_view m_right;
    bool m_ignoreCase;
};

}  // namespace

std::vector<uint8_t> MarkCommonChars(std::u16string_view left, std::u16string_view right, bool ignoreCase)
{
    return CharAligner(left, right, ignoreCase).Run();
}

bool AddUnmarkedRuns(const std::vector<uint8_t>& marks, uint32_t offset, uint8_t kind, HighlightRuns& runs)
{
    size_t p = 0;
    // Example: marks 1 0 0 1 0 at offset 10 give runs (11, 2) and (14, 1).
    while (p < marks.size()) {
        if (marks[p]) {
            ++p;
            continue;
        }
        const size_t from = p;
        while (p < marks.size() && !marks[p])
            ++p;
        // On the first AddRun that fails, the function returns false, and runs added before it
        // remain.
        if (!AddRun(runs, offset + static_cast<uint32_t>(from), static_cast<uint32_t>(p - from), kind))
            return false;
    }
    return true;
}

bool AddCharDifferenceRuns(std::u16string_view left, std::u16string_view right, bool ignoreCase,
                           uint32_t offset, HighlightRuns& runs)
{
    return AddUnmarkedRuns(MarkCommonChars(left, right, ignoreCase), offset, kRunChangedChars, runs);
}

}  // namespace velmark
