#pragma once
// The condition of an ignore rule: a test on one attribute's value or on the element's text that
// decides, element by element, whether the rule applies.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct Condition {
    enum Operator : uint8_t {
        kLengthEquals = 0,
        kLengthLess = 1,
        kLengthGreater = 2,
        kEquals = 3,
        kContains = 4,
        kEqualsIgnoringCase = 5,
        kContainsIgnoringCase = 6,
    };
    static constexpr uint8_t kLastOperator = kContainsIgnoringCase;

    // Results of Evaluate, merged into an element's ignoreFlags.
    static constexpr uint8_t kNotAboutTarget = 0;
    static constexpr uint8_t kRuleDoesNotApply = 0x80;
    static constexpr uint8_t kRuleApplies = 0xC0;

    // The word that names the element's text as target in the text form.
    static constexpr std::u16string_view kTextTarget = u"$TEXT$";

    uint8_t negate = 0;           // 1 for "Not"
    uint8_t operatorCode = 0;     // Operator
    uint8_t ignoreIfMissing = 0;  // 1: the rule applies when the target is absent
    std::u16string value;         // compared with; never holds a character <= U+0020
    std::u16string targetName;    // attribute name; empty for the element's text
    int32_t lengthOperand = 0;    // `value` as a decimal integer for the length operators, else 0
    uint32_t targetHash = 0;      // NameHash32(targetName, XMLAttributeCaseSensitive); 0 for the text

    // kNotAboutTarget when `hash` is not this condition's target; otherwise kRuleApplies when the
    // test on `text` differs from `negate`, else kRuleDoesNotApply. Lengths are UTF-16 units;
    // the case-ignoring operators compare through UpperCase.
    uint8_t Evaluate(uint32_t hash, std::u16string_view text) const;

    // Same target hash, negate, operator, ignoreIfMissing and exactly equal value.
    bool SameAs(const Condition& other) const;

    // The value of a "Condition=" line: target ("$TEXT$" for the text), negate, operator,
    // ignoreIfMissing and the value, separated by single spaces.
    std::u16string ToText() const;

    bool IsAboutText() const { return targetName.empty(); }
};

// A decimal integer at the start of `text` (optional sign, then digits; 0 when none), clamped to
// the 32-bit range.
int32_t ReadDecimal(std::u16string_view text);

}  // namespace velmark
