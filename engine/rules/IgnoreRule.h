#pragma once
// One ignore rule: an element kind, by its name anywhere (short name) or by its full path, and
// what of it is not compared, optionally only where a condition holds.
#include "engine/rules/Condition.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmark {

struct IgnoreRule {
    // Kinds, as bits: 1 text, 2 attributes, 4 the listed attributes; 0 the whole element.
    enum Kind : uint8_t {
        kEntireElement = 0,
        kContent = 1,
        kAttributes = 2,
        kContentAndAttributes = 3,
        kSpecifiedAttributes = 4,
        kContentAndSpecifiedAttributes = 5,
    };
    static constexpr uint8_t kLastKind = kContentAndSpecifiedAttributes;
    static constexpr uint8_t kSpecifiedBit = 4;
    static constexpr size_t kMaxAttributes = 128;

    int32_t nameId = 0;
    int32_t scope = 0;  // the element's path hash for a rule by full name; nameId for a short name
    uint8_t kind = kEntireElement;
    uint8_t attributeCount = 0;
    std::u16string displayName;     // the full path or the short name, without blanks
    std::u16string attributeNames;  // the listed names as typed, separated by spaces
    std::array<uint32_t, kMaxAttributes> attributeHashes{};  // NameHash32 under XMLAttributeCaseSensitive
    std::optional<Condition> condition;

    // Same name id, and the scope is the path hash (full name) or the name id (short name).
    bool Matches(int32_t elementNameId, int32_t elementPathHash) const
    {
        return nameId == elementNameId && (scope == elementPathHash || scope == elementNameId);
    }
    bool ByFullName() const { return scope != nameId; }
    bool IgnoresSpecified() const { return (kind & kSpecifiedBit) != 0; }
    // The attribute hash is among the listed ones.
    bool Lists(uint32_t attributeHash) const;
    // The specified attributes stay ignored on an element with these ignoreFlags: the condition
    // was evaluated there and said the rule applies, or it was never evaluated and the rule
    // applies when its target is missing. True for a rule without condition.
    bool AppliesGiven(uint8_t ignoreFlags) const;

    // The value of an "IgnoreElement=" line: the display name; then " kind" for kinds 1 to 5;
    // then for kinds 4 and 5 a space and the listed names as typed.
    std::u16string ToText() const;
};

}  // namespace velmark
