/*
 * Adapts Rules to the loader's LoadHooks. Each element's IgnoreRule is found once and passed back
 * inside LoadRule as an untyped pointer, which RuleOf casts back for the later calls on the same
 * element. FindRule also makes that rule the table's current one. When states are decided while
 * loading, ElementEnded resolves each element at its end tag and copies a non-compared state onto
 * descendants that are still compared.
 */
#include "engine/rules/RuleHooks.h"

#include "engine/model/TreeWalk.h"
#include "engine/model/XMLNode.h"

namespace velmark {

LoadRule RuleHooks::FindRule(const XMLNode& element)
{
    const IgnoreRule* rule = m_rules.IgnoreRules().FindRule(element);
    if (!rule)
        return {};
    // These two flags tell the loader whether to evaluate a condition and whether specified
    // attributes are ignored, without reading the rule.
    return {rule, rule->condition.has_value(), rule->IgnoresSpecified()};
}

uint8_t RuleHooks::EvaluateCondition(const LoadRule& rule, uint32_t targetHash, std::u16string_view text)
{
    const IgnoreRule* r = RuleOf(rule);
    return (r && r->condition) ? r->condition->Evaluate(targetHash, text) : Condition::kNotAboutTarget;
}

bool RuleHooks::IsCommonIgnored(uint32_t attributeHash)
{
    return m_rules.IgnoreRules().IsCommonIgnored(attributeHash);
}

bool RuleHooks::Lists(const LoadRule& rule, uint32_t attributeHash)
{
    const IgnoreRule* r = RuleOf(rule);
    return r && r->Lists(attributeHash);
}

bool RuleHooks::IsKeyAttribute(const XMLNode& element, uint32_t attributeHash, std::u16string_view name)
{
    const KeyAttributeDef& key = m_rules.KeyAttribute();
    return key.AppliesTo(element) && key.Matches(attributeHash, name);
}

bool RuleHooks::SpecifiedStayIgnored(const LoadRule& rule, const XMLNode& element)
{
    const IgnoreRule* r = RuleOf(rule);
    return r && r->AppliesGiven(element.ignoreFlags);
}

void RuleHooks::ElementEnded(XMLNode& element, const LoadRule& rule)
{
    if (!m_resolveWhileLoading)
        return;
    // Without a rule a counted element with no ignore flags of its own stays as it is.
    if (!rule.rule && element.ignoreState == kCompared && !(element.ignoreFlags & 0x0F))
        return;
    // The element is resolved with kCompared inherited, so only its own rule and flags count. A
    // compared result leaves the subtree as it is.
    if (m_rules.ResolveWithRule(element, kCompared, RuleOf(rule)) == kCompared)
        return;
    // Descendants under an element ignored already were marked at its end tag: skip them.
    for (XMLNode* child = element.firstChild; child; child = child->nextSibling) {
        if (child->ignoreState != kCompared)
            continue;
        ForEachPreOrder(child, [&](XMLNode& n) {
            // Only nodes that are still compared take the element's state; a descendant that
            // already has its own ignored state keeps it.
            if (n.ignoreState == kCompared)
                n.ignoreState = element.ignoreState;
        });
    }
}

bool RuleHooks::IsKeyChild(const XMLNode& child, const XMLNode& parent)
{
    return m_rules.KeyElements().IsKeyChild(child, parent);
}

}  // namespace velmark
