#pragma once
// What the "Ignore Element" dialog shows and what its OK does, without the widgets: the form is
// filled from the rules and the element (or one rule of the list), edited by the dialog, and
// applied back to the rules and the element.
#include "engine/rules/Rules.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmark {

struct XMLNode;

struct IgnoreElementForm {
    // The name radios, by their control numbers.
    enum NameChoice : int { kByShortName = 1595, kByFullName = 1596, kOnlySelected = 1597 };
    static constexpr size_t kMaxValue = 31;         // characters of the condition value read
    static constexpr size_t kMaxTested = 259;       // characters of the tested attribute's name
    static constexpr size_t kMaxCommonText = 2048;  // characters of the common attribute text

    std::u16string title;  // "Ignore Element: name"
    bool ignored = false;  // 1594
    int nameChoice = kByFullName;
    uint8_t kind = IgnoreRule::kEntireElement;  // the kind radio 1588 + kind
    std::vector<std::u16string> attributes;     // list 1598, in document order
    std::vector<bool> attributeSelected;
    std::vector<std::u16string> common;  // list 1604
    bool condition = false;              // 1610 "Condition of Ignoring"
    bool negate = false;                 // 1611 "Not"
    std::vector<std::u16string> tested;  // list 1612 after "Content of element"
    int testedIndex = 0;                 // 0 "Content of element", else tested[testedIndex - 1]
    int operatorItem = 0;                // 1613
    std::u16string value;                // 1614
    bool ignoreIfMissing = false;        // 1615
    bool caseSensitive = true;           // 1012

    // 1605: the names at these positions of list 1604 are removed.
    void RemoveCommon(const std::vector<int>& positions);
    std::vector<std::u16string> SelectedAttributes() const;
};

// The texts of the operator list 1613.
inline constexpr const char16_t* kOperatorItems[] = {u"length equals", u"length less than", u"length great than",
                                                     u"equals", u"contains"};
inline constexpr char16_t kContentItem[] = u"Content of element";

// The operator item and "Case sensitive" of a stored operator, and back: items 3 and 4 with the
// box cleared are stored as 5 and 6.
void ShowOperator(uint8_t stored, int& item, bool& caseSensitive);
uint8_t StoredOperator(int item, bool caseSensitive);

// Opening for the selected element: its rule (if any) becomes `current`.
IgnoreElementForm OpenIgnoreForm(Rules& rules, const XMLNode& element, bool byFullNameSetting);
// Opening for the rule at `index` of the list (it becomes `current`); the element counts as
// ignored.
IgnoreElementForm OpenIgnoreForm(Rules& rules, size_t index);

// OK for the element (element mode) or, with `element` null, for the rule at `ruleIndex`.
// Full when a new rule was needed and the list holds 2048 rules: nothing was changed then.
RuleResult ApplyIgnoreForm(Rules& rules, XMLNode* element, int ruleIndex, const IgnoreElementForm& form);

// The element's and its descendants' ignoreState and ignoreFlags become 0.
void ClearIgnoreMarks(XMLNode& element);

}  // namespace velmark
