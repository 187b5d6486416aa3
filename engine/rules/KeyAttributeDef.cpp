/*
 * Keeps the one key attribute definition. SetFromText and SetFromElement each build the saved text
 * "path|attribute" and pass the element's name id, path hash and attribute to Replace, which
 * decides whether a reload is needed. While loading, AppliesTo checks the element's kind and
 * Matches checks the attribute: the hash first, then the name, compared exactly or ignoring case
 * as the context says.
 */
#include "engine/rules/KeyAttributeDef.h"

#include "engine/UpperCase.h"
#include "engine/model/Hashing.h"
#include "engine/model/XMLNode.h"
#include "engine/rules/ElementPath.h"

#include <algorithm>

namespace velmark {

void KeyAttributeDef::Replace(int32_t id, int32_t hash, std::u16string_view attribute, std::u16string fullText)
{
    const uint32_t newAttributeHash = NameHash32(attribute, m_context.AttributeCaseSensitive());
    // The old definition was applied while loading, so a first definition or any change of element
    // kind or attribute hash needs a reload; setting the same definition again does not.
    if (id != nameId || hash != pathHash || newAttributeHash != attributeHash || !IsSet())
        m_context.reloadNeeded = true;
    nameId = id;
    pathHash = hash;
    attributeHash = newAttributeHash;
    attributeName.assign(attribute);
    text = std::move(fullText);
}

RuleResult KeyAttributeDef::SetFromText(std::u16string_view definition)
{
    // "|" is searched for only after the last path separator. For "a>b|id" the last separator is
    // at 1 and "|" at 3, which gives path "a>b" and attribute "id".
    const size_t lastSegment = definition.rfind(kPathSeparator);
    const size_t segmentStart = lastSegment == std::u16string_view::npos ? 0 : lastSegment + 1;
    const size_t bar = definition.find(u'|', segmentStart);
    if (bar == std::u16string_view::npos)
        return TrimBlanks(definition).empty() ? RuleResult::Empty : RuleResult::Malformed;
    const std::u16string_view attribute = TrimBlanks(definition.substr(bar + 1));
    if (attribute.empty())
        return RuleResult::Malformed;
    // The path keeps everything before the "|", so a "|" in an earlier segment stays part of the
    // path.
    const std::u16string_view path = definition.substr(0, bar);
    const std::optional<PathKey> key = ResolvePath(path, m_context.names, m_context.ElementCaseSensitive());
    if (!key)
        return RuleResult::Malformed;
    std::u16string fullText = StripBlanks(path);
    fullText.push_back(u'|');
    fullText.append(attribute);
    Replace(key->nameId, key->pathHash, attribute, std::move(fullText));
    return RuleResult::Done;
}

RuleResult KeyAttributeDef::SetFromElement(const XMLNode& element, std::u16string_view attribute)
{
    attribute = TrimBlanks(attribute);
    // An element without a name is refused as Empty, and the old definition stays.
    if (attribute.empty() || !element.name)
        return RuleResult::Empty;
    std::u16string fullText = FullPath(element);
    fullText.push_back(u'|');
    fullText.append(attribute);
    Replace(element.NameId(), element.pathHash, attribute, std::move(fullText));
    return RuleResult::Done;
}

bool KeyAttributeDef::Matches(uint32_t hash, std::u16string_view name) const
{
    // The hash test turns most attributes away cheaply; the name comparison below rules out hash
    // collisions.
    if (!IsSet() || hash != attributeHash)
        return false;
    if (m_context.AttributeCaseSensitive())
        return name == attributeName;
    // Ignoring case: the lengths must be equal and UpperCase of each pair of characters must
    // agree.
    return name.size() == attributeName.size() &&
           std::equal(name.begin(), name.end(), attributeName.begin(),
                      [](char16_t a, char16_t b) { return UpperCase(a) == UpperCase(b); });
}

bool KeyAttributeDef::AppliesTo(const XMLNode& element) const
{
    return IsSet() && element.NameId() == nameId && element.pathHash == pathHash;
}

void KeyAttributeDef::Clear()
{
    // Clearing a definition that was never set does not ask for a reload.
    if (IsSet())
        m_context.reloadNeeded = true;
    nameId = -1;
    pathHash = -1;
    // IsSet looks only at attributeName, so clearing that text is what makes the definition unset.
    attributeHash = 0xFFFFFFFFu;
    text.clear();
    attributeName.clear();
}

}  // namespace velmark
