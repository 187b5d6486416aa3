/*
 * Pairs identical children of two lists and reorders the longer list so that each partner stands
 * at its counterpart's index. Short lists are scanned and longer ones go through a hash index.
 * Both helpers record partners in m_result by the shorter list's index and null the taken entries
 * of b. CountIdenticalChildren runs this over each group pair and sums the results.
 */
#include "engine/compare/IdenticalChildren.h"

#include "engine/compare/HashIndex.h"
#include "engine/compare/Identity.h"

#include <algorithm>
#include <utility>

namespace velmark {

uint32_t IdenticalChildren::PairIdenticalChildren(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb)
{
    // When the lengths are equal nothing is swapped, so a stays the shorter list.
    if (na > nb) {
        std::swap(a, b);
        std::swap(na, nb);
    }
    if (na == 0)
        return 0;
    // nb == 1 with na <= nb means one entry each, so b needs no reordering.
    if (nb == 1)  // one against one: nothing can move
        return (a[0] && IsIdentical(*a[0], b[0], m_settings)) ? 1u : 0u;

    // A null slot in m_result is free. Slots beyond na stay free until the fill loop below.
    m_result.assign(nb, nullptr);
    const uint32_t pairs = (na <= m_settings.thresholds.LinearUpTo()) ? PairLinear(a, na, b, nb)
                                                                       : PairIndexed(a, na, b, nb);
    // Without pairs b is untouched, because nothing has been nulled in it.
    if (pairs == 0)
        return 0;
    // Fill the free slots with the unpaired entries of b, in b's order.
    uint32_t source = 0;
    // With na=2 and nb=4, a[0] paired with b[2] and a[1] with b[0] gives m_result [b2,b0,_,_] and
    // b [_,b1,_,b3], so the fill yields [b2,b0,b1,b3].
    for (uint32_t i = 0; i < nb; ++i) {
        if (m_result[i])
            continue;
        while (source < nb && !b[source])
            ++source;
        if (source == nb)
            break;
        m_result[i] = b[source++];
    }
    std::copy(m_result.begin(), m_result.end(), b);
    return pairs;
}

uint32_t IdenticalChildren::PairLinear(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb)
{
    uint32_t pairs = 0;
    uint32_t start = 0;  // every entry of b before it is paired
    for (uint32_t k = 0; k < na; ++k) {
        if (!a[k])
            continue;
        for (uint32_t l = start; l < nb; ++l) {
            if (!IsIdentical(*a[k], b[l], m_settings))
                continue;
            m_result[k] = b[l];
            b[l] = nullptr;
            ++pairs;
            break;
        }
        // Moving start past the paired prefix keeps later scans from revisiting taken entries.
        while (start < nb && !b[start])
            ++start;
    }
    return pairs;
}

// Lists too long for the word index are indexed all the same: the index finds exactly the entry
// a scan would find, only sooner.
uint32_t IdenticalChildren::PairIndexed(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb)
{
    uint32_t pairs = 0;
    WithHashIndex(b, nb, m_settings, [&](const HashIndex& index) {
        for (uint32_t k = 0; k < na; ++k) {
            // Asks now for the record probed kProbesAhead iterations later.
            if (k + kProbesAhead < na && a[k + kProbesAhead])
                PrefetchRecord(a[k + kProbesAhead]);
            if (!a[k])
                continue;
            const int32_t j = index.Find(*a[k]);
            if (j == HashIndex::kNotFound)
                continue;
            m_result[k] = b[j];
            b[j] = nullptr;
            ++pairs;
        }
    });
    return pairs;
}

uint32_t IdenticalChildren::CountIdenticalChildren(const ChildArrays& left, const ChildArrays& right, uint32_t best)
{
    if (!left.element || !right.element || left.element->ignoreState != kCompared
        || right.element->ignoreState != kCompared)
        return 0;
    // room is the number of left children that may go unpaired while the count can still beat
    // best.
    const int64_t room = static_cast<int64_t>(left.element->childCount) - best;
    int64_t total = 0;
    uint32_t sum = 0;
    ForEachGroupPair(left, right, m_settings.thresholds, [&](uint32_t i, uint32_t j) {
        sum += PairIdenticalChildren(left.Group(i), left.GroupSize(i), right.Group(j), right.GroupSize(j));
        total += left.GroupSize(i);
        // total - sum is the number of unpaired left children so far. With 10 children and best 7,
        // room is 3, and at total 6 with sum 2 the 4 unpaired ones end the walk.
        return !(room < total - sum);
    });
    return sum;
}

}  // namespace velmark
