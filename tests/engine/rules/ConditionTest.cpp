/*
 * Checks Condition::Evaluate for each operator, with and without negation, and the ReadDecimal
 * helper. Every case builds a condition on target hash 77: evaluated for 77 it yields kRuleApplies
 * exactly when the test's outcome differs from negate, and for any other hash it yields
 * kNotAboutTarget.
 */
#include "engine/rules/Condition.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(Condition, EvaluateEachOperator)
{
    struct Case {
        const char* why;
        uint8_t op;
        std::u16string_view value;
        std::u16string_view text;
        bool holds;
    };
    // Lengths count UTF-16 units, so U+1F600, a surrogate pair, has length 2; an empty value is
    // contained in any text.
    const Case cases[] = {
        {"length equals", Condition::kLengthEquals, u"3", u"xyz", true},
        {"length equals, other length", Condition::kLengthEquals, u"3", u"xy", false},
        {"length less", Condition::kLengthLess, u"3", u"xy", true},
        {"length less, equal length", Condition::kLengthLess, u"3", u"xyz", false},
        {"length greater", Condition::kLengthGreater, u"3", u"wxyz", true},
        {"length greater, empty text", Condition::kLengthGreater, u"3", u"", false},
        {"length counts UTF-16 units", Condition::kLengthEquals, u"2", u"\U0001F600", true},
        {"equals", Condition::kEquals, u"abc", u"abc", true},
        {"equals is case-sensitive", Condition::kEquals, u"abc", u"ABC", false},
        {"contains", Condition::kContains, u"b", u"abc", true},
        {"contains is case-sensitive", Condition::kContains, u"B", u"abc", false},
        {"equals ignoring case", Condition::kEqualsIgnoringCase, u"abc", u"ABC", true},
        {"equals ignoring case, beyond ASCII", Condition::kEqualsIgnoringCase, u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},
        {"equals ignoring case, other length", Condition::kEqualsIgnoringCase, u"abc", u"ABCD", false},
        {"contains ignoring case", Condition::kContainsIgnoringCase, u"B", u"abc", true},
        {"contains ignoring case, absent", Condition::kContainsIgnoringCase, u"q", u"abc", false},
        {"contains the empty value", Condition::kContains, u"", u"abc", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        for (const uint8_t negate : {0, 1}) {
            Condition cond;
            cond.operatorCode = c.op;
            cond.negate = negate;
            cond.value = c.value;
            // Only the length operators, whose codes run up to kLengthGreater, carry a numeric
            // operand, read from the value text.
            cond.lengthOperand = c.op <= Condition::kLengthGreater ? ReadDecimal(c.value) : 0;
            cond.targetHash = 77;
            const bool applies = c.holds != (negate != 0);
            EXPECT_EQ(cond.Evaluate(77, c.text), applies ? Condition::kRuleApplies : Condition::kRuleDoesNotApply);
            EXPECT_EQ(cond.Evaluate(78, c.text), Condition::kNotAboutTarget);
        }
    }
}

// A leading minus is read, reading stops at the first non-digit, no digits give 0, and values past
// the 32-bit range clamp to INT32_MAX or INT32_MIN.
TEST(Condition, ReadDecimalStopsAtTheFirstNonDigitAndClamps)
{
    EXPECT_EQ(ReadDecimal(u"12ab"), 12);
    EXPECT_EQ(ReadDecimal(u"-7"), -7);
    EXPECT_EQ(ReadDecimal(u"x1"), 0);
    EXPECT_EQ(ReadDecimal(u""), 0);
    EXPECT_EQ(ReadDecimal(u"99999999999999999999"), INT32_MAX);
    EXPECT_EQ(ReadDecimal(u"-99999999999999999999"), INT32_MIN);
}

}  // namespace
}  // namespace velmark
