#pragma once
// The order in which the text alignments look for the next common item (character or word)
// ahead of the current left position i and right position j. A candidate is an offset pair
// (x, y): left item i + x against right item j + y.
//
// Order: (0, 0); then for every distance d = 1 .. kReach: (d, 0), (0, d), (d, 1), (1, d), ...,
// (d, d - 1), (d - 1, d), (d, d). When distance kReach is exhausted the window slides: Next()
// reports it, the caller advances both positions by one, the pair (kReach - 1, kReach - 1) is
// offered and the order goes on with distance kReach again. Restart() goes back to (0, 0) after
// an accepted candidate.
//
// No candidate lies more than kReach items ahead, so an alignment that advances at least one
// position per accepted candidate or per slide does work linear in the length of its inputs.
#include <cstddef>
#include <cstdint>

namespace velmark {

class CandidateOrder {
public:
    static constexpr uint32_t kReach = 64;

    uint32_t X() const { return m_x; }
    uint32_t Y() const { return m_y; }
    bool AtOrigin() const { return m_x == 0 && m_y == 0; }

    void Restart() { *this = CandidateOrder(); }

    // Moves to the next candidate. Returns true when the window slid: the caller must then
    // advance both positions by one before looking at the new candidate.
    bool Next()
    {
        if (m_step == 2 * m_distance) {  // (d, d) was the last of this distance
            if (m_distance == kReach) {
                m_step = kSlid;
                Set(kReach - 1, kReach - 1);
                return true;
            }
            ++m_distance;
            m_step = 0;
        } else if (m_step == kSlid) {
            m_step = 0;
        } else {
            ++m_step;
        }
        Place();
        return false;
    }

private:
    static constexpr uint32_t kSlid = ~0u;  // on the pair offered right after a slide

    void Set(uint32_t x, uint32_t y) { m_x = x, m_y = y; }
    // Step s of distance d: even s -> (d, s / 2), odd s -> (s / 2, d), s = 2d -> (d, d).
    void Place()
    {
        const uint32_t k = m_step / 2;
        if (m_step == 2 * m_distance)
            Set(m_distance, m_distance);
        else if (m_step % 2 == 0)
            Set(m_distance, k);
        else
            Set(k, m_distance);
    }

    uint32_t m_distance = 0;
    uint32_t m_step = 0;
    uint32_t m_x = 0;
    uint32_t m_y = 0;
};

// The greedy forward alignment of `leftCount` items against `rightCount`: from the current
// positions the candidates are offered in CandidateOrder to `take(l, r, order)` (both indexes
// in range), which says whether the pair (l, r) is accepted. An accepted pair moves both
// positions past it and restarts the order; the alignment ends when either side is used up
// or no candidate lies within either side.
template <class Take>
void AlignForward(size_t leftCount, size_t rightCount, Take&& take)
{
    size_t i = 0;
    size_t j = 0;
    CandidateOrder order;
    while (i < leftCount && j < rightCount) {
        const size_t l = i + order.X();
        const size_t r = j + order.Y();
        if (l >= leftCount && r >= rightCount)
            break;
        if (l < leftCount && r < rightCount && take(l, r, static_cast<const CandidateOrder&>(order))) {
            i = l + 1;
            j = r + 1;
            order.Restart();
            continue;
        }
        if (order.Next()) {
            ++i;
            ++j;
        }
    }
}

}  // namespace velmark
