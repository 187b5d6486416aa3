/*
 * Ties the ignore rules, key elements, key attribute and entire-element list to one RuleContext.
 * It decides an element's ignore state from its rule, its own flags and the state it inherits.
 */
#include "engine/rules/Rules.h"

#include "engine/model/Hashing.h"
#include "engine/model/XMLNode.h"

#include <algorithm>

namespace velmark {

Rules::Rules(NameTable& names, const CompareOptions& options) : m_context{names, options} {}

uint8_t Rules::ResolveIgnoreState(XMLNode& element, uint8_t inherited)
{
    // The rule found here also becomes the table's current rule.
    return ResolveWithRule(element, inherited, m_ignoreRules.FindRule(element));
}

uint8_t Rules::ResolveWithRule(XMLNode& e, uint8_t inherited, const IgnoreRule* rule) const
{
    // A condition that does not hold withdraws the rule alone: marks the user set and states
    // inherited from an ignored ancestor stay.
    const IgnoreRule* applying = (rule && rule->AppliesGiven(e.ignoreFlags)) ? rule : nullptr;
    uint8_t state;
    // Any state above kIgnoredEntire becomes kIgnoredBelowMarked, whatever the rule or the
    // inherited state.
    if (e.ignoreState > kIgnoredEntire) {
        state = kIgnoredBelowMarked;
    } else if (inherited == kCompared) {
        state = (applying && applying->kind == IgnoreRule::kEntireElement) ? kIgnoredEntire : kCompared;
        // When the user did not set the flags, the low four bits become the applying rule's kind,
        // or 0 without one; the high four bits stay.
        if (!(e.ignoreFlags & kIgnoreSetByUser))
            e.ignoreFlags = static_cast<uint8_t>((e.ignoreFlags & 0xF0) | (applying ? applying->kind : 0));
    } else {
        state = inherited;
    }
    e.ignoreState = state;
    // Zeroing the text hash of every mode and the text weight takes the text out of the
    // comparison.
    if (e.ignoreFlags & kIgnoreText) {
        for (int m = 0; m < kModes; ++m)
            e.TextHashRef(m) = 0;
        e.textWeight = 0;
    }
    if (e.ignoreFlags & kIgnoreAttributes) {
        for (int m = 0; m < kModes; ++m)
            e.AttrHashRef(m) = 0;
        e.attrWeight = 0;
    }
    return state;
}

void Rules::AddKeyChild(XMLNode& parent, const XMLNode& child, int mode, bool ignoreAttributes,
                        bool ignoreValues) const
{
    if (!m_keyElements.IsKeyChild(child, parent))
        return;
    // The sum is done in uint32_t so that it wraps around instead of overflowing a signed int.
    // Addition makes the sum the same in any order of key children.
    const uint32_t sum = static_cast<uint32_t>(parent.keySum) + KeyValueHash(child, mode, ignoreAttributes, ignoreValues);
    parent.keySum = static_cast<int32_t>(sum);
}

void Rules::Clear()
{
    m_ignoreRules.Clear();
    m_keyElements.Clear();
    m_keyAttribute.Clear();
    m_entireElements.Clear();
}

}  // namespace velmark
