#pragma once
// The load-time part of the ignore rules and keys, as the loader asks for it: the rule of each
// element, its condition on attributes and text, the common ignored attributes, the specified
// attributes, the shadow's outcome and the key attribute.
#include "engine/loader/LoadHooks.h"
#include "engine/rules/Rules.h"

namespace velmark {

// When the elements' ignore states are decided.
enum class IgnoreStates {
    AfterLoading,  // by the comparison, from the top (the visual program, whose user marks count)
    // At each end tag (the library, which sums subtrees while loading): an element's own rule
    // with nothing inherited, and when that ignores it entirely, every descendant not yet
    // ignored gets the same state. The result equals what ResolveIgnoreState gives from the
    // top, since a library load has no user marks.
    WhileLoading,
};

class RuleHooks : public LoadHooks {
public:
    explicit RuleHooks(Rules& rules, IgnoreStates decided = IgnoreStates::AfterLoading)
        : m_rules(rules), m_resolveWhileLoading(decided == IgnoreStates::WhileLoading)
    {
    }

    LoadRule FindRule(const XMLNode& element) override;
    uint8_t EvaluateCondition(const LoadRule& rule, uint32_t targetHash, std::u16string_view text) override;
    bool IsCommonIgnored(uint32_t attributeHash) override;
    bool Lists(const LoadRule& rule, uint32_t attributeHash) override;
    bool IsKeyAttribute(const XMLNode& element, uint32_t attributeHash, std::u16string_view name) override;
    bool SpecifiedStayIgnored(const LoadRule& rule, const XMLNode& element) override;
    void ElementEnded(XMLNode& element, const LoadRule& rule) override;
    bool IsKeyChild(const XMLNode& child, const XMLNode& parent) override;

private:
    static const IgnoreRule* RuleOf(const LoadRule& rule) { return static_cast<const IgnoreRule*>(rule.rule); }

    Rules& m_rules;
    bool m_resolveWhileLoading;
};

}  // namespace velmark
