/*
 * Evaluates an ignore-rule condition on an attribute value or the element's text, compares two
 * conditions, writes a condition's saved text form and parses the decimal operand of the length
 * tests. Evaluate first filters by target hash, then runs one of seven tests and inverts the
 * outcome when negate is set. Its result byte is one of three constants meant for an element's
 * ignoreFlags.
 */
#include "engine/rules/Condition.h"

#include "engine/UpperCase.h"

#include <algorithm>
#include <limits>

namespace velmark {
namespace {

bool EqualIgnoringCase(char16_t a, char16_t b) { return UpperCase(a) == UpperCase(b); }

bool Test(const Condition& c, std::u16string_view text)
{
    // Widened to 64 bits so comparing with the 32-bit operand cannot overflow or mix signedness.
    const int64_t length = static_cast<int64_t>(text.size());
    const std::u16string_view value = c.value;
    switch (c.operatorCode) {
    case Condition::kLengthEquals: return length == c.lengthOperand;
    case Condition::kLengthLess: return length < c.lengthOperand;
    case Condition::kLengthGreater: return length > c.lengthOperand;
    case Condition::kEquals: return text == value;
    case Condition::kContains: return text.find(value) != std::u16string_view::npos;
    case Condition::kEqualsIgnoringCase:
        // Sizes are compared first because this std::equal reads `value` only as far as `text` is
        // long.
        return text.size() == value.size() && std::equal(text.begin(), text.end(), value.begin(), EqualIgnoringCase);
    case Condition::kContainsIgnoringCase:
        return std::search(text.begin(), text.end(), value.begin(), value.end(), EqualIgnoringCase) != text.end();
    }
    // Reached only for an operator code above 6.
    return false;
}

}  // namespace

uint8_t Condition::Evaluate(uint32_t hash, std::u16string_view text) const
{
    if (hash != targetHash)
        return kNotAboutTarget;
    // Example: negate 1 with kEquals on an equal text gives true != true, which is false, so the
    // result is kRuleDoesNotApply.
    return Test(*this, text) != (negate != 0) ? kRuleApplies : kRuleDoesNotApply;
}

bool Condition::SameAs(const Condition& o) const
{
    return targetHash == o.targetHash && negate == o.negate && operatorCode == o.operatorCode &&
           ignoreIfMissing == o.ignoreIfMissing && value == o.value;
}

std::u16string Condition::ToText() const
{
    // A text target is written as $TEXT$ so the line reads back; SetConditionFromText maps that
    // word to an empty target again.
    std::u16string text(IsAboutText() ? kTextTarget : std::u16string_view(targetName));
    for (const uint8_t digit : {negate, operatorCode, ignoreIfMissing}) {
        text.push_back(u' ');
        // Each field is a single digit, written as '0' plus its value.
        text.push_back(static_cast<char16_t>(u'0' + digit));
    }
    text.push_back(u' ');
    text.append(value);
    return text;
}

int32_t ReadDecimal(std::u16string_view text)
{
    size_t i = 0;
    bool minus = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        minus = text[i++] == u'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        v = std::min<int64_t>(v * 10 + (text[i] - u'0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
    v = minus ? -v : v;
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace velmark
