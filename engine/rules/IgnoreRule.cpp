/*
 * Answers three questions about one rule: whether an attribute hash is listed, whether a
 * conditional rule holds on an element with given ignoreFlags, and what its saved text form is.
 */
#include "engine/rules/IgnoreRule.h"

#include "engine/model/XMLNode.h"

#include <algorithm>

namespace velmark {

bool IgnoreRule::Lists(uint32_t attributeHash) const
{
    // Only the first attributeCount hashes are searched; the zero-filled rest is never consulted.
    const auto end = attributeHashes.begin() + attributeCount;
    return std::find(attributeHashes.begin(), end, attributeHash) != end;
}

bool IgnoreRule::AppliesGiven(uint8_t ignoreFlags) const
{
    if (!condition)
        return true;
    // Once the condition has been evaluated on the element, the stored verdict bit decides.
    if (ignoreFlags & kConditionEvaluated)
        return (ignoreFlags & kConditionApplies) != 0;
    return condition->ignoreIfMissing != 0;
}

std::u16string IgnoreRule::ToText() const
{
    std::u16string text = displayName;
    // An entire-element rule saves only its name, and a name alone reads back as kind 0.
    if (kind == kEntireElement)
        return text;
    text.push_back(u' ');
    text.push_back(static_cast<char16_t>(u'0' + kind));  // kinds are single digits
    if (IgnoresSpecified()) {
        text.push_back(u' ');
        text.append(attributeNames);
    }
    return text;
}

}  // namespace velmark
