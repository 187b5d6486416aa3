/*
 * Builds the "Ignore Element" form from the ignore rule table and either a selected element or a
 * rule's list position, and writes an edited form back to both. Both OpenIgnoreForm overloads set
 * the name choice, kind and attribute list, then hand off to FillFromRule for the rule's own
 * names, the common list and the condition. ApplyIgnoreForm checks capacity first, stores the
 * common list, and then takes one of three paths: remove the rule, mark the element alone, or
 * write the table's current rule through WriteRule. The table's current rule links these steps,
 * since WriteRule and RemoveIgnoreRule act on table.Current() in list mode.
 */
#include "visual/dialogs/IgnoreElementForm.h"

#include "engine/model/XMLNode.h"
#include "visual/dialogs/DialogSupport.h"

#include <algorithm>

namespace velmark {
namespace {

// Linear search with exact, case-sensitive comparison of UTF-16 units.
bool Contains(const std::vector<std::u16string>& names, std::u16string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Steps 6 to 8 of the opening, shared by both modes: the rule's specified attributes, the common
// list and the condition.
void FillFromRule(IgnoreElementForm& f, const IgnoreRuleTable& table, const IgnoreRule* rule)
{
    // Names the rule lists but the element lacks are appended already selected. In list mode
    // f.attributes starts empty, so every name of the rule shows up selected.
    if (rule && f.ignored && rule->IgnoresSpecified()) {
        for (const std::u16string& name : SplitNames(rule->attributeNames)) {
            if (!Contains(f.attributes, name)) {
                f.attributes.push_back(name);
                f.attributeSelected.push_back(true);
            }
        }
    }
    // The common list is read fresh from the table on each opening, whatever the form held before.
    f.common = SplitNames(table.CommonIgnored().attributeNames);
    // The tested list copies the attributes after the rule's names were appended, so the condition
    // can target any of them.
    f.tested = f.attributes;
    if (!rule || !rule->condition)
        return;
    const Condition& c = *rule->condition;
    f.condition = true;
    f.value = c.value;
    // Both are stored as integers, and any nonzero value counts as checked.
    f.negate = c.negate != 0;
    f.ignoreIfMissing = c.ignoreIfMissing != 0;
    ShowOperator(c.operatorCode, f.operatorItem, f.caseSensitive);
    // A text condition leaves testedIndex at 0, the "Content of element" item. Otherwise the
    // target is looked up or appended. For example, with tested {a, b} and target "c", the list
    // becomes {a, b, c} and testedIndex is 3, because the index is 1-based.
    if (!c.IsAboutText()) {
        auto at = std::find(f.tested.begin(), f.tested.end(), c.targetName);
        if (at == f.tested.end())
            at = f.tested.insert(f.tested.end(), c.targetName);
        f.testedIndex = static_cast<int>(at - f.tested.begin()) + 1;
    }
}

}  // namespace

// The header gives stored 5 as an example: it comes out as item 3 with caseSensitive false. Stored
// values below kEqualsIgnoringCase are shown unchanged with the box checked.
void ShowOperator(uint8_t stored, int& item, bool& caseSensitive)
{
    caseSensitive = stored < Condition::kEqualsIgnoringCase;
    item = caseSensitive ? stored : stored - 2;
}

// Only equals and contains take the +2 offset. A length item keeps its number whatever the box
// says, so item 1 with the box cleared is still stored as 1.
uint8_t StoredOperator(int item, bool caseSensitive)
{
    const bool textOperator = item == Condition::kEquals || item == Condition::kContains;
    return static_cast<uint8_t>(item + (textOperator && !caseSensitive ? 2 : 0));
}

// Positions may come in any order and may repeat. A position that matches no index removes
// nothing.
void IgnoreElementForm::RemoveCommon(const std::vector<int>& positions)
{
    std::vector<std::u16string> kept;
    for (size_t i = 0; i < common.size(); ++i)
        if (std::find(positions.begin(), positions.end(), static_cast<int>(i)) == positions.end())
            kept.push_back(common[i]);
    common = std::move(kept);
}

// If attributeSelected is shorter than attributes, the names without a flag count as unselected.
std::vector<std::u16string> IgnoreElementForm::SelectedAttributes() const
{
    std::vector<std::u16string> out;
    for (size_t i = 0; i < attributes.size(); ++i)
        if (i < attributeSelected.size() && attributeSelected[i])
            out.push_back(attributes[i]);
    return out;
}

IgnoreElementForm OpenIgnoreForm(Rules& rules, const XMLNode& element, bool byFullNameSetting)
{
    IgnoreRuleTable& table = rules.IgnoreRules();
    IgnoreElementForm f;
    f.title = u"Ignore Element: " + std::u16string(element.NameForm());
    const IgnoreRule* rule = table.FindRule(element);
    const uint8_t ownKind = element.ignoreFlags & 7;
    // The element counts as ignored if a rule matches it, if its own kind bits are nonzero, or if
    // its ignoreState is at least kIgnoredAlone.
    f.ignored = rule || ownKind != 0 || element.ignoreState >= kIgnoredAlone;
    // For an element that is not ignored, the name radio follows the caller's setting and kind
    // keeps its default of kEntireElement.
    if (!f.ignored) {
        f.nameChoice = byFullNameSetting ? IgnoreElementForm::kByFullName : IgnoreElementForm::kByShortName;
    } else if (rule) {
        f.nameChoice = rule->ByFullName() ? IgnoreElementForm::kByFullName : IgnoreElementForm::kByShortName;
        f.kind = rule->kind;
    } else {
        f.nameChoice = IgnoreElementForm::kOnlySelected;
        f.kind = std::min<uint8_t>(ownKind, IgnoreRule::kLastKind);
    }
    f.attributes = AttributeNames(element.AttrText());
    // An attribute starts selected only if the rule lists it, so without a rule nothing is
    // selected.
    for (const std::u16string& name : f.attributes)
        f.attributeSelected.push_back(rule && table.ListsName(*rule, name));
    FillFromRule(f, table, rule);
    return f;
}

// If there is no current rule, the title stays empty and nameChoice keeps its default,
// kByFullName.
IgnoreElementForm OpenIgnoreForm(Rules& rules, size_t index)
{
    IgnoreRuleTable& table = rules.IgnoreRules();
    table.SetCurrentIndex(index);
    IgnoreElementForm f;
    const IgnoreRule* rule = table.Current();
    f.ignored = true;
    if (rule) {
        f.title = u"Ignore Element: " + rule->displayName;
        f.nameChoice = rule->ByFullName() ? IgnoreElementForm::kByFullName : IgnoreElementForm::kByShortName;
        f.kind = rule->kind;
    }
    FillFromRule(f, table, rule);
    return f;
}

// Recurses through every descendant, so the recursion goes as deep as the subtree.
void ClearIgnoreMarks(XMLNode& element)
{
    element.ignoreState = kCompared;
    element.ignoreFlags = 0;
    for (XMLNode* child = element.firstChild; child; child = child->nextSibling)
        ClearIgnoreMarks(*child);
}

namespace {

// "Ignore Element" cleared: the element's rule (or the rule at `ruleIndex` of the list) goes.
RuleResult RemoveIgnoreRule(Rules& rules, XMLNode* element, int ruleIndex)
{
    // A reload is flagged only when the rule being removed carries a condition.
    IgnoreRuleTable& table = rules.IgnoreRules();
    IgnoreRule* rule = element ? table.FindRule(*element) : table.Current();
    if (rule && rule->condition)
        rules.SetReloadNeeded(true);
    // In list mode a negative ruleIndex removes nothing, yet Removed is still returned.
    if (!element) {
        if (ruleIndex >= 0)
            table.RemoveRuleAt(static_cast<size_t>(ruleIndex));
        return RuleResult::Removed;
    }
    // In element mode the marks on the whole subtree are cleared before the rule that matches the
    // element is removed.
    ClearIgnoreMarks(*element);
    table.RemoveRuleForElement(*element);
    return RuleResult::Removed;
}

// "Ignore only selected Element": the element alone is marked, no rule is made.
RuleResult IgnoreElementAlone(XMLNode* element, uint8_t kind)
{
    if (!element)
        return RuleResult::Done;
    // Kind "entire element" is recorded in ignoreState. Every other kind sets the user flag and
    // resets the state to compared.
    if (kind == IgnoreRule::kEntireElement) {
        element->ignoreState = kIgnoredAlone;
    } else {
        element->ignoreFlags |= kIgnoreSetByUser;
        element->ignoreState = kCompared;
    }
    return RuleResult::Done;
}

// The rule's kind, its specified attributes and its condition as the form says.
void WriteRule(IgnoreRuleTable& table, IgnoreRule& rule, const IgnoreElementForm& f, uint8_t kind)
{
    table.SetKind(kind);
    const std::vector<std::u16string> selected = f.SelectedAttributes();
    // Specified attributes are stored only when the rule ignores specified attributes and at least
    // one name is selected; otherwise the list is emptied. Passing SIZE_MAX means this join has no
    // length cap, unlike the common list.
    if (rule.IgnoresSpecified() && !selected.empty())
        table.SetAttributes(rule, JoinNames(selected, SIZE_MAX));
    else
        table.SetAttributes(rule, {});
    // The value is cut to kMaxValue characters first. An empty value removes the condition even
    // when the box is checked.
    const std::u16string_view value = CutAtCharacter(f.value, IgnoreElementForm::kMaxValue);
    if (f.condition && !value.empty()) {
        // A testedIndex of 0, or one out of range, passes an empty target.
        const std::u16string_view target =
            f.testedIndex > 0 && f.testedIndex <= static_cast<int>(f.tested.size())
                ? CutAtCharacter(f.tested[f.testedIndex - 1], IgnoreElementForm::kMaxTested)
                : std::u16string_view();
        table.SetCondition(rule, target, f.negate, StoredOperator(f.operatorItem, f.caseSensitive),
                           f.ignoreIfMissing, value);
    } else {
        table.RemoveCondition(rule);
    }
}

}  // namespace

RuleResult ApplyIgnoreForm(Rules& rules, XMLNode* element, int ruleIndex, const IgnoreElementForm& f)
{
    IgnoreRuleTable& table = rules.IgnoreRules();
    const bool onlySelected = f.nameChoice == IgnoreElementForm::kOnlySelected;
    // A new rule that does not fit is refused before anything changes.
    if (element && f.ignored && !onlySelected && table.FindRuleIndex(element->NameId(), element->pathHash) < 0 &&
        table.Count() >= IgnoreRuleTable::kMaxRules)
        return RuleResult::Full;

    // The common list is saved before the kind of change is known, so removing a rule still keeps
    // an edited common list. The Full check above runs before this, which is why a full table
    // leaves even the common list untouched.
    table.SetAttributes(table.CommonIgnored(), JoinNames(f.common, IgnoreElementForm::kMaxCommonText));

    // Making the rule at ruleIndex current lets RemoveIgnoreRule and table.Current() below act on
    // the listed rule.
    if (!element && ruleIndex >= 0)
        table.SetCurrentIndex(static_cast<size_t>(ruleIndex));
    if (!f.ignored)
        return RemoveIgnoreRule(rules, element, ruleIndex);

    const uint8_t kind = std::min<uint8_t>(f.kind, IgnoreRule::kLastKind);
    // Only the low four bits are replaced by the kind; higher bits are kept.
    if (element)
        element->ignoreFlags = static_cast<uint8_t>((element->ignoreFlags & ~0x0F) | kind);
    if (onlySelected)
        return IgnoreElementAlone(element, kind);

    if (element) {
        // A negative result means the rule could not be added, and this is reported as Full.
        if (table.AddRuleForElement(*element, f.nameChoice == IgnoreElementForm::kByFullName) < 0)
            return RuleResult::Full;
    }
    IgnoreRule* rule = table.Current();
    // NoRule is returned when the table has no current rule to write.
    if (!rule)
        return RuleResult::NoRule;
    WriteRule(table, *rule, f, kind);
    // After a rule for the entire element is written the element is marked just ruled; for any
    // other kind it goes back to compared.
    if (element)
        element->ignoreState = kind == IgnoreRule::kEntireElement ? kJustRuled : kCompared;
    return RuleResult::Done;
}

}  // namespace velmark
