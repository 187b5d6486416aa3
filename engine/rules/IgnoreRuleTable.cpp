/*
 * Owns the ignore rules and one common rule. An index maps each name id to rule positions, and a
 * current rule receives the kind and condition edits. Rules come either from saved lines, where
 * SetConditionFromText applies to the rule AddRuleFromText just appended, or from an element on
 * display. Removing a rule moves the last rule into the gap and rebuilds the index. Edits that
 * change a specified-attribute list or kind, a condition or the common rule's list set
 * reloadNeeded in the shared context.
 */
#include "engine/rules/IgnoreRuleTable.h"

#include "engine/model/Hashing.h"
#include "engine/model/XMLNode.h"
#include "engine/rules/ElementPath.h"

#include <algorithm>

namespace velmark {
namespace {

std::u16string_view SkipBlanks(std::u16string_view text)
{
    while (!text.empty() && text.front() <= u' ')
        text.remove_prefix(1);
    return text;
}

// Reads one decimal digit after blanks; false when there is none.
bool ReadDigit(std::u16string_view& text, uint8_t& digit)
{
    text = SkipBlanks(text);
    if (text.empty() || text.front() < u'0' || text.front() > u'9')
        return false;
    digit = static_cast<uint8_t>(text.front() - u'0');
    text.remove_prefix(1);
    return true;
}

}  // namespace

// Searches by identity, giving -1 when the pointer is not one of the table's rules.
int IgnoreRuleTable::IndexOf(const IgnoreRule* rule) const
{
    for (size_t i = 0; i < m_rules.size(); ++i)
        if (m_rules[i].get() == rule)
            return static_cast<int>(i);
    return -1;
}

void IgnoreRuleTable::SetCurrentIndex(size_t index)
{
    // An out-of-range index clears the current rule instead of failing.
    m_current = index < m_rules.size() ? m_rules[index].get() : nullptr;
}

int IgnoreRuleTable::FindRuleIndex(int32_t nameId, int32_t pathHash) const
{
    const auto it = m_byName.find(nameId);
    if (it == m_byName.end())
        return -1;
    // Positions are tried in index order, so when a short-name rule and a full-path rule both
    // match, the earlier entry wins.
    for (const uint16_t i : it->second)
        if (m_rules[i]->Matches(nameId, pathHash))
            return i;
    return -1;
}

IgnoreRule* IgnoreRuleTable::FindRule(const XMLNode& element)
{
    // An empty table returns without touching m_current.
    if (m_rules.empty())
        return nullptr;
    // `current` answers at once only when it is the rule the table order would give; another
    // matching rule earlier in the table would otherwise win or lose by the order of lookups.
    const int index = FindRuleIndex(element.NameId(), element.pathHash);
    m_current = index < 0 ? nullptr : m_rules[index].get();
    return m_current;
}

void IgnoreRuleTable::Append(std::unique_ptr<IgnoreRule> rule)
{
    // The index gets the position the rule is about to occupy, so it is added before the push; the
    // appended rule becomes current.
    m_byName[rule->nameId].push_back(static_cast<uint16_t>(m_rules.size()));
    m_current = rule.get();
    m_rules.push_back(std::move(rule));
}

void IgnoreRuleTable::RebuildIndex()
{
    m_byName.clear();
    for (size_t i = 0; i < m_rules.size(); ++i)
        m_byName[m_rules[i]->nameId].push_back(static_cast<uint16_t>(i));
}

int IgnoreRuleTable::AddRuleForElement(const XMLNode& element, bool byFullName)
{
    // A nameless element or the document item gets no rule (-1).
    if (!element.name || element.IsDocumentItem())
        return -1;
    // An element already covered, by either kind of rule, makes that rule current and returns its
    // index instead of adding a second rule.
    const int existing = FindRuleIndex(element.NameId(), element.pathHash);
    if (existing >= 0) {
        m_current = m_rules[existing].get();
        return existing;
    }
    if (m_rules.size() >= kMaxRules)
        return -1;
    auto rule = std::make_unique<IgnoreRule>();
    rule->nameId = element.NameId();
    rule->scope = byFullName ? element.pathHash : element.NameId();
    // Starts from the low three bits of ignoreFlags capped at 5: flags 6 or 7 both give kind 5.
    rule->kind = static_cast<uint8_t>(std::min<int>(element.ignoreFlags & 7, IgnoreRule::kLastKind));
    rule->displayName = byFullName ? FullPath(element) : std::u16string(element.NameForm());
    // A new specified-attribute rule needs a reload even before any names are listed.
    if (rule->IgnoresSpecified())
        m_context.reloadNeeded = true;
    Append(std::move(rule));
    return static_cast<int>(m_rules.size()) - 1;
}

RuleResult IgnoreRuleTable::AddRuleFromText(std::u16string_view line)
{
    // Capacity is checked before parsing, so a full table answers Full even for an empty line.
    if (m_rules.size() >= kMaxRules)
        return RuleResult::Full;
    line = SkipBlanks(line);
    if (line.empty())
        return RuleResult::Empty;
    // The path ends at the first space; other blanks next to segments are trimmed per segment by
    // ResolvePath.
    const size_t space = line.find(u' ');
    const std::u16string_view path = line.substr(0, space);
    const std::u16string_view rest = space == std::u16string_view::npos ? std::u16string_view() : line.substr(space);

    const std::optional<PathKey> key = ResolvePath(path, m_context.names, m_context.ElementCaseSensitive());
    if (!key)
        return RuleResult::Malformed;
    // A short-name rule matches every path ending in its name, so a full-path line for that name
    // is also a Duplicate.
    if (FindRuleIndex(key->nameId, key->pathHash) >= 0)
        return RuleResult::Duplicate;

    auto rule = std::make_unique<IgnoreRule>();
    rule->nameId = key->nameId;
    // For a one-segment path pathHash equals nameId, which makes the rule a short-name rule.
    rule->scope = key->pathHash;
    rule->displayName = StripBlanks(path);
    RuleResult result = RuleResult::Done;
    std::u16string_view kindText = SkipBlanks(rest);
    if (!kindText.empty()) {
        // Reads only the leading number: "4 id name" gives 4, and text without a leading digit
        // gives 0, the entire element.
        const int32_t kind = ReadDecimal(kindText);
        if (kind < 0 || kind > IgnoreRule::kLastKind)
            return RuleResult::Malformed;
        rule->kind = static_cast<uint8_t>(kind);
        if (rule->IgnoresSpecified()) {
            m_context.reloadNeeded = true;
            // Skips past the kind token so that the rest holds the attribute names.
            while (!kindText.empty() && kindText.front() > u' ')
                kindText.remove_prefix(1);
            result = SetAttributes(*rule, SkipBlanks(kindText));
        }
    }
    Append(std::move(rule));
    // Only Cut is passed on; the rule has been appended either way.
    return result == RuleResult::Cut ? result : RuleResult::Done;
}

RuleResult IgnoreRuleTable::SetConditionFromText(std::u16string_view line)
{
    // Conditions attach to the current rule, which right after loading a rule line is the rule
    // just appended.
    if (!m_current || m_rules.empty())
        return RuleResult::NoRule;
    line = SkipBlanks(line);
    if (line.empty())
        return RuleResult::Empty;
    size_t end = 0;
    while (end < line.size() && line[end] > u' ')
        ++end;
    const std::u16string_view target = line.substr(0, end);
    line.remove_prefix(end);

    uint8_t negate = 0, operatorCode = 0, ignoreIfMissing = 0;
    if (!ReadDigit(line, negate) || !ReadDigit(line, operatorCode) || !ReadDigit(line, ignoreIfMissing))
        return RuleResult::Malformed;
    if (negate > 1 || ignoreIfMissing > 1 || operatorCode > Condition::kLastOperator)
        return RuleResult::Malformed;
    // The value starts after the one character that follows the ignoreIfMissing digit.
    const std::u16string_view value = line.empty() ? line : line.substr(1);
    // A value of blanks only answers Empty and leaves any earlier condition unchanged.
    if (StripBlanks(value).empty())
        return RuleResult::Empty;
    // $TEXT$ becomes an empty target, which SetCondition stores as a text condition with hash 0.
    SetCondition(*m_current, target == Condition::kTextTarget ? std::u16string_view() : target, negate,
                 operatorCode, ignoreIfMissing, value);
    return RuleResult::Done;
}

bool IgnoreRuleTable::RemoveRuleForElement(const XMLNode& element)
{
    // Removes whichever rule FindRuleIndex picks, which may be a short-name rule covering many
    // paths.
    const int index = FindRuleIndex(element.NameId(), element.pathHash);
    if (index < 0)
        return false;
    RemoveRuleAt(static_cast<size_t>(index));
    return true;
}

void IgnoreRuleTable::RemoveRuleAt(size_t index)
{
    if (index >= m_rules.size())
        return;
    if (m_rules[index]->IgnoresSpecified())
        m_context.reloadNeeded = true;
    // After the last rule fills the gap, positions change, so the index is rebuilt; current is
    // cleared because it may point at the destroyed rule.
    if (index + 1 != m_rules.size())
        m_rules[index] = std::move(m_rules.back());
    m_rules.pop_back();
    m_current = nullptr;
    RebuildIndex();
}

RuleResult IgnoreRuleTable::SetKind(uint8_t kind)
{
    if (!m_current)
        return RuleResult::NoRule;
    if (kind > IgnoreRule::kLastKind)
        return RuleResult::Malformed;
    // Setting kind 4 or 5, even to the same value, or moving away from them sets reloadNeeded;
    // changes within kinds 0 to 3 do not.
    const bool leavesSpecified = m_current->IgnoresSpecified() && m_current->kind != kind;
    if ((kind & IgnoreRule::kSpecifiedBit) || leavesSpecified)
        m_context.reloadNeeded = true;
    m_current->kind = kind;
    return RuleResult::Done;
}

RuleResult IgnoreRuleTable::SetAttributes(IgnoreRule& rule, std::u16string_view names)
{
    // The old hashes are kept only to tell whether the list really changed, which decides
    // reloadNeeded.
    const std::array<uint32_t, IgnoreRule::kMaxAttributes> oldHashes = rule.attributeHashes;
    const uint8_t oldCount = rule.attributeCount;
    rule.attributeNames.assign(names);
    rule.attributeCount = 0;
    rule.attributeHashes.fill(0);
    RuleResult result = RuleResult::Done;
    const bool caseSensitive = m_context.AttributeCaseSensitive();
    size_t i = 0;
    while (i < names.size()) {
        // A name starts at the beginning or after a space, with a character above U+0020.
        if (names[i] <= u' ') {
            // A piece that starts with a blank other than a space is skipped up to and past the
            // next space.
            const size_t space = names.find(u' ', i);
            i = space == std::u16string_view::npos ? names.size() : space + 1;
            continue;
        }
        const size_t space = names.find(u' ', i);
        const size_t end = space == std::u16string_view::npos ? names.size() : space;
        // The 129th name stops the scan with Cut, and the 128 hashes already taken stay.
        if (rule.attributeCount == IgnoreRule::kMaxAttributes) {
            result = RuleResult::Cut;
            break;
        }
        // TrimBlanks drops trailing non-space blanks such as tabs from the name before hashing.
        rule.attributeHashes[rule.attributeCount++] = NameHash32(TrimBlanks(names.substr(i, end - i)), caseSensitive);
        i = end;
    }
    // Comparing over the old count suffices because the counts must already match.
    const bool changed = oldCount != rule.attributeCount ||
                         !std::equal(oldHashes.begin(), oldHashes.begin() + oldCount, rule.attributeHashes.begin());
    // A changed list of the common rule always needs a reload; a changed list of another rule
    // needs one only when its kind uses the list.
    if (changed && (&rule == &m_common || rule.IgnoresSpecified()))
        m_context.reloadNeeded = true;
    return result;
}

bool IgnoreRuleTable::SetCondition(IgnoreRule& rule, std::u16string_view target, uint8_t negate,
                                   uint8_t operatorCode, uint8_t ignoreIfMissing, std::u16string_view value)
{
    // An out-of-range operator leaves the rule untouched and reports it as unchanged.
    if (operatorCode > Condition::kLastOperator)
        return true;
    Condition c;
    c.negate = negate ? 1 : 0;
    c.operatorCode = operatorCode;
    c.ignoreIfMissing = ignoreIfMissing ? 1 : 0;
    // Stored without any blanks, so "a b" is kept as "ab".
    c.value = StripBlanks(value);
    c.targetName.assign(TrimBlanks(target));
    c.targetHash = c.targetName.empty() ? 0 : NameHash32(c.targetName, m_context.AttributeCaseSensitive());
    // Length operators parse their operand once here: "12" gives 12, and text without a leading
    // number gives 0.
    c.lengthOperand = operatorCode <= Condition::kLengthGreater ? ReadDecimal(c.value) : 0;
    // Compared before the replacement, so only a real change of the condition sets reloadNeeded.
    const bool same = rule.condition && rule.condition->SameAs(c);
    rule.condition = std::move(c);
    if (!same)
        m_context.reloadNeeded = true;
    return same;
}

void IgnoreRuleTable::RemoveCondition(IgnoreRule& rule)
{
    if (rule.condition)
        m_context.reloadNeeded = true;
    rule.condition.reset();
}

bool IgnoreRuleTable::ListsName(const IgnoreRule& rule, std::u16string_view name) const
{
    return rule.Lists(NameHash32(TrimBlanks(name), m_context.AttributeCaseSensitive()));
}

void IgnoreRuleTable::Clear()
{
    // A reload is needed only when the cleared rules changed ignoring per attribute (a common list
    // or a specified kind); conditions alone do not set it here.
    const bool loadTime = m_common.attributeCount > 0 ||
                          std::any_of(m_rules.begin(), m_rules.end(), [](const auto& r) { return r->IgnoresSpecified(); });
    if (loadTime)
        m_context.reloadNeeded = true;
    m_rules.clear();
    m_byName.clear();
    m_current = nullptr;
    // The common rule returns to a default rule with no listed attributes.
    m_common = IgnoreRule();
}

}  // namespace velmark
