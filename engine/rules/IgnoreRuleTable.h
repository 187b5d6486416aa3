#pragma once
// The ignore rules of the process, in insertion order, with the rule found or created last
// (`current`) and the common ignored attributes, which are never compared on any element.
//
// A rule matches an element when the name ids are equal and its scope is the element's path hash
// (a rule by full name) or the name id (a rule by short name). When several rules match one
// element, the first in table order wins, always.
#include "engine/rules/IgnoreRule.h"
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmark {

struct XMLNode;

class IgnoreRuleTable {
public:
    static constexpr size_t kMaxRules = 2048;

    explicit IgnoreRuleTable(RuleContext& context) : m_context(context) {}
    IgnoreRuleTable(const IgnoreRuleTable&) = delete;
    IgnoreRuleTable& operator=(const IgnoreRuleTable&) = delete;

    size_t Count() const { return m_rules.size(); }
    IgnoreRule& At(size_t index) { return *m_rules[index]; }
    const IgnoreRule& At(size_t index) const { return *m_rules[index]; }
    // Index of `rule` in the table, or -1.
    int IndexOf(const IgnoreRule* rule) const;

    IgnoreRule* Current() const { return m_current; }
    // Makes the rule at `index` current (the list dialog edits one rule this way); out of range
    // clears `current`.
    void SetCurrentIndex(size_t index);

    // The rule of an element, or null; it also becomes `current`.
    IgnoreRule* FindRule(const XMLNode& element);
    // Index of the first rule with this name id and a scope equal to pathHash or to nameId; -1.
    int FindRuleIndex(int32_t nameId, int32_t pathHash) const;

    // Index of the element's rule: an existing matching rule, or a new one appended with kind =
    // the element's ignoreFlags bits 0-2, no attributes and no condition, by full path or short
    // name. The rule becomes `current`. -1 when the table is full or the element has no name.
    int AddRuleForElement(const XMLNode& element, bool byFullName);
    // Reads the value of an "IgnoreElement=" line: path, then optionally the kind (0 to 5), then
    // for kinds 4 and 5 the attribute names. The new rule becomes `current`; a refused line
    // leaves `current` alone.
    RuleResult AddRuleFromText(std::u16string_view line);
    // Reads the value of a "Condition=" line and sets it on `current`: target ("$TEXT$" for the
    // text), negate, operator and ignoreIfMissing digits, value. Each digit must be in range
    // (negate and ignoreIfMissing 0 or 1, operator 0 to 6); an empty value sets nothing.
    RuleResult SetConditionFromText(std::u16string_view line);

    // Removes the rule; the last rule takes its place, `current` is cleared. Removing a rule
    // of kind 4 or 5 sets reloadNeeded.
    bool RemoveRuleForElement(const XMLNode& element);
    void RemoveRuleAt(size_t index);
    // Sets the kind of `current` (0 to 5). Sets reloadNeeded when the new kind, or the old kind
    // it replaces, has the specified-attributes bit.
    RuleResult SetKind(uint8_t kind);

    // Parses space-separated names into the rule's list (at most 128; Cut when more were
    // given). Empty text clears the list. Sets reloadNeeded when the list of the common ignored
    // attributes or of a rule of kind 4 or 5 changes.
    RuleResult SetAttributes(IgnoreRule& rule, std::u16string_view names);
    // Replaces the rule's condition; `target` empty means the element's text. The value is
    // stored without blanks. Returns whether the new condition equals the old one; when it does
    // not, reloadNeeded is set. An operator above 6 changes nothing and returns true.
    bool SetCondition(IgnoreRule& rule, std::u16string_view target, uint8_t negate, uint8_t operatorCode,
                      uint8_t ignoreIfMissing, std::u16string_view value);
    // Removes the rule's condition; sets reloadNeeded when it had one.
    void RemoveCondition(IgnoreRule& rule);

    static bool Lists(const IgnoreRule& rule, uint32_t attributeHash) { return rule.Lists(attributeHash); }
    // Trims and hashes `name` under XMLAttributeCaseSensitive, then Lists.
    bool ListsName(const IgnoreRule& rule, std::u16string_view name) const;
    bool IsCommonIgnored(uint32_t attributeHash) const { return m_common.Lists(attributeHash); }
    // The common ignored attributes: only attributeCount, attributeNames and attributeHashes
    // are used. Change them with SetAttributes(CommonIgnored(), text).
    IgnoreRule& CommonIgnored() { return m_common; }
    const IgnoreRule& CommonIgnored() const { return m_common; }

    // Deletes every rule and the common ignored attributes; sets reloadNeeded when any of them
    // took effect while loading (kind 4 or 5, or a common attribute).
    void Clear();

private:
    void Append(std::unique_ptr<IgnoreRule> rule);
    void RebuildIndex();

    RuleContext& m_context;
    std::vector<std::unique_ptr<IgnoreRule>> m_rules;
    // Indices of the rules of each name id, in table order: lookups touch only the rules of one
    // name, so loading stays fast with many rules.
    std::unordered_map<int32_t, std::vector<uint16_t>> m_byName;
    IgnoreRule* m_current = nullptr;
    IgnoreRule m_common;
};

}  // namespace velmark
