#pragma once
// Pairing of identical children between two child lists, used by the similarity search: it
// counts how many children two candidate elements share and moves each identical partner to the
// index of its counterpart, so that a positional pass over the two lists finds the pairs again.
#include "engine/compare/ChildArrays.h"
#include "engine/compare/EngineSettings.h"

#include <cstdint>
#include <vector>

namespace velmark {

class IdenticalChildren {
public:
    // `settings` must outlive this object; it is read at each call.
    explicit IdenticalChildren(const EngineSettings& settings) : m_settings(settings) {}

    // Pairs each entry of the shorter list with the earliest unpaired identical entry of the
    // longer one (a is the shorter when both are equally long) and returns the number of pairs.
    // When any pair is found the longer list is reordered: every partner stands at the index of
    // its counterpart, the other entries follow in their old order in the free slots. The
    // shorter list is left as it was. Null entries count as already matched.
    uint32_t PairIdenticalChildren(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb);

    // The number of children of left's element that have an identical child in right's element,
    // group pair by group pair in left-group order (each group pair reordered as above). 0 when
    // either element is ignored. The count stops early, with the pairs found so far, once the
    // left children known to lack an identical partner leave no room to exceed `best`.
    uint32_t CountIdenticalChildren(const ChildArrays& left, const ChildArrays& right, uint32_t best);

private:
    uint32_t PairLinear(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb);
    uint32_t PairIndexed(XMLNode** a, uint32_t na, XMLNode** b, uint32_t nb);

    const EngineSettings& m_settings;
    std::vector<XMLNode*> m_result;
};

}  // namespace velmark
