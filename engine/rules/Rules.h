#pragma once
// Chief header of the ignore rules and keys: the lists that say what the comparison does not
// compare and how it recognises the same element in both documents, with their text forms.
//
// One `Rules` per program (the process's lists), built over the process's element NameTable and
// settings record. Lists are filled from list files, settings files and the dialogs; the loader
// applies their load-time part through RuleHooks (specified attributes, conditions, common
// ignored attributes, the key attribute value): `RuleHooks(rules)` in the visual program,
// `RuleHooks(rules, IgnoreStates::WhileLoading)` where ignore states are decided and subtrees summed while loading.
//
// What the comparison calls, per element E, when it prepares a document:
//   state = rules.ResolveIgnoreState(E, inherited);    // rule lookup, condition, ignoreState,
//                                                       // ignoreFlags, hashes cleared for kinds 1/2
//   if (state != 0) ++counters.ignored;
//   ... reset partner, summaries, diffFlags, keySum ...
//   for each child K: s = Prepare(K, state);
//       if (s == 0) { AddChildSummary(E, K, mode);
//                     rules.AddKeyChild(E, K, mode, IgnoreAttributes, IgnoreValues); }
// and when it matches a group of same-name children P, Q:
//   key-element pass applies:   rules.KeyElements().IsKeyParent(*P[0]) && ...IsKeyParent(*Q[0])
//   key-attribute pass applies: rules.KeyAttribute().AppliesTo(*P[0]) && ...AppliesTo(*Q[0])
//   (the pass compares keySum, and keyAttrHash[mode] where keyAttrHash is not null)
#include "engine/rules/ElementPath.h"
#include "engine/rules/EntireElementTable.h"
#include "engine/rules/IgnoreRuleTable.h"
#include "engine/rules/KeyAttributeDef.h"
#include "engine/rules/KeyElementTable.h"
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <cstdint>

namespace velmark {

struct XMLNode;

class Rules {
public:
    // `names` and `options` must outlive the rules; path hashes stored in the lists stay valid
    // as long as `names` is not cleared.
    Rules(NameTable& names, const CompareOptions& options);
    Rules(const Rules&) = delete;
    Rules& operator=(const Rules&) = delete;

    IgnoreRuleTable& IgnoreRules() { return m_ignoreRules; }
    const IgnoreRuleTable& IgnoreRules() const { return m_ignoreRules; }
    KeyElementTable& KeyElements() { return m_keyElements; }
    const KeyElementTable& KeyElements() const { return m_keyElements; }
    KeyAttributeDef& KeyAttribute() { return m_keyAttribute; }
    const KeyAttributeDef& KeyAttribute() const { return m_keyAttribute; }
    EntireElementTable& EntireElements() { return m_entireElements; }
    const EntireElementTable& EntireElements() const { return m_entireElements; }
    RuleContext& Context() { return m_context; }

    // The documents must be loaded again before the last changes take effect.
    bool ReloadNeeded() const { return m_context.reloadNeeded; }
    void SetReloadNeeded(bool value) { m_context.reloadNeeded = value; }

    // Decides the element's ignore state before a comparison and returns it (0 = compared):
    // - a state above 2 (marked by the user alone, or below such a mark) becomes 4;
    // - otherwise, with `inherited` 0: 2 when the element's rule ignores the entire element,
    //   else 0; unless ignoreFlags bit 8 (set by the user for this element) is set, the low four
    //   bits of ignoreFlags become the rule's kind (0 without a rule);
    // - otherwise the inherited state.
    // A rule whose condition does not hold on this element (bit 0x40 when it was evaluated,
    // else its ignoreIfMissing) contributes nothing. Then kind bit 1 zeroes the four textHash
    // and textWeight, bit 2 the four attrHash and attrWeight, until the document is reloaded.
    // The element's rule becomes the table's `current`.
    uint8_t ResolveIgnoreState(XMLNode& element, uint8_t inherited);

    // When `child` is the key element of `parent`, adds its KeyValueHash to parent.keySum.
    void AddKeyChild(XMLNode& parent, const XMLNode& child, int mode, bool ignoreAttributes,
                     bool ignoreValues) const;

    // Empties every list (rules, common ignored attributes, keys, key attribute, entire elements).
    void Clear();

private:
    friend class RuleHooks;
    uint8_t ResolveWithRule(XMLNode& element, uint8_t inherited, const IgnoreRule* rule) const;

    RuleContext m_context;
    IgnoreRuleTable m_ignoreRules{m_context};
    KeyElementTable m_keyElements{m_context};
    KeyAttributeDef m_keyAttribute{m_context};
    EntireElementTable m_entireElements{m_context};
};

}  // namespace velmark
