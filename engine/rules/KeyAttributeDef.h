#pragma once
// The key attribute: elements of one kind (name id and path hash) are identified by the value of
// one attribute. At most one definition; unset, its three numbers are -1 and its texts empty.
// Changing the definition sets reloadNeeded, since the key values are taken while loading.
#include "engine/rules/RuleContext.h"
#include "engine/rules/RuleResult.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct XMLNode;

class KeyAttributeDef {
public:
    explicit KeyAttributeDef(RuleContext& context) : m_context(context) {}
    KeyAttributeDef(const KeyAttributeDef&) = delete;
    KeyAttributeDef& operator=(const KeyAttributeDef&) = delete;

    int32_t nameId = -1;
    int32_t pathHash = -1;
    uint32_t attributeHash = 0xFFFFFFFFu;  // NameHash32 under XMLAttributeCaseSensitive
    std::u16string text;                   // element-path|attribute-name, for saving
    std::u16string attributeName;

    bool IsSet() const { return !attributeName.empty(); }

    // Reads "a>b|attr": the last segment holds the element's last name, "|" and the attribute
    // name. Without "|", with an empty attribute name or an empty path segment the text is
    // refused (Malformed) and the old definition stays.
    RuleResult SetFromText(std::u16string_view definition);
    // The element's numbers and full path with the attribute. An empty name is refused.
    RuleResult SetFromElement(const XMLNode& element, std::u16string_view attribute);
    // The definition is set, the hash is its attribute hash and the names are equal (exactly
    // under XMLAttributeCaseSensitive, else ignoring case).
    bool Matches(uint32_t hash, std::u16string_view name) const;
    // The definition is set and names this element's kind (same name id and path hash).
    bool AppliesTo(const XMLNode& element) const;
    void Clear();

    // The value of a "KeyAttribute=" line.
    const std::u16string& ToText() const { return text; }

private:
    void Replace(int32_t id, int32_t hash, std::u16string_view attribute, std::u16string fullText);

    RuleContext& m_context;
};

}  // namespace velmark
