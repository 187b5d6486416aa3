#pragma once
// The load-time steps of the ignore rules and keys, as the loader calls them while it reads one
// document. The loader owns the sequence (flag merging, the shadow record, hashing); the hooks
// answer its questions about rules, conditions and keys. The default implementation knows no
// rules: every attribute is hashed into its element and nothing is ignored.
//
// Sequence for one element:
//   start tag:  rule = FindRule(element)           (name, pathHash, line, column are set)
//               if rule.ignoresSpecified && rule.hasCondition: the loader attaches a zeroed
//                  shadow record (element.partner, partnerIsShadow = 1)
//               for each attribute, in document order, with hash = NameHash32(name,
//               XMLAttributeCaseSensitive):
//                  if rule.hasCondition && !(ignoreFlags & 0x80):
//                     ignoreFlags = (ignoreFlags | EvaluateCondition(rule, hash, value)) & 0xF0
//                  if IsCommonIgnored(hash): ignoreFlags |= 0x10, hashed nowhere
//                  else: hashed into the shadow (when present), and into the element unless
//                        rule.ignoresSpecified && Lists(rule, hash); after hashing into the
//                        element, IsKeyAttribute(element, hash, name) makes the loader store
//                        this attribute's own hash in element.keyAttrHash
//   end tag:    if textLength > 0 && rule.hasCondition && !(ignoreFlags & 0x80):
//                  ignoreFlags = (ignoreFlags | EvaluateCondition(rule, 0, text)) & 0xF0
//               own text hashed
//               with a shadow: unless SpecifiedStayIgnored(rule, element), the element takes the
//                  shadow's attrHash and attrWeight; the shadow is dropped
//               child groups built
//               ElementEnded(element, rule)         (the library resolves the ignore state here)
//               when summing while loading: the element's summaries are added up from its
//                  counted children (ignoreState == 0), and IsKeyChild decides which children
//                  add their KeyValueHash to keySum
#include <cstdint>
#include <string_view>

namespace velmark {

struct XMLNode;

// What the loader remembers of an element's rule from its start tag to its end tag.
struct LoadRule {
    const void* rule = nullptr;     // the hooks' own handle of the rule; null when none applies
    bool hasCondition = false;      // the rule carries a condition
    bool ignoresSpecified = false;  // the rule's kind has bit 4 (listed attributes are ignored)
};

class LoadHooks {
public:
    virtual ~LoadHooks() = default;

    // A new document starts loading.
    virtual void StartDocument() {}
    // The rule of an element at its start tag; a default LoadRule when none applies.
    virtual LoadRule FindRule(const XMLNode& element);
    // The condition of `rule` on one target: an attribute (targetHash = its NameHash32) or the
    // element's text (targetHash = 0). Returns 0 (not about this target), 0x80 (the rule does not
    // apply) or 0xC0 (the rule applies).
    virtual uint8_t EvaluateCondition(const LoadRule& rule, uint32_t targetHash, std::u16string_view text);
    // The attribute is one of the common ignored attributes.
    virtual bool IsCommonIgnored(uint32_t attributeHash);
    // `rule` lists the attribute among its specified attributes.
    virtual bool Lists(const LoadRule& rule, uint32_t attributeHash);
    // The attribute just hashed into `element` is the key attribute of that element.
    virtual bool IsKeyAttribute(const XMLNode& element, uint32_t attributeHash, std::u16string_view name);
    // At the end tag of an element with a shadow: true when the specified attributes stay
    // ignored (the condition said the rule applies, or was never decided and the rule ignores
    // when the target is missing); false makes the element take the shadow's hashes.
    virtual bool SpecifiedStayIgnored(const LoadRule& rule, const XMLNode& element);
    // The element is finished (text hashed, shadow resolved, groups built). Library loads
    // resolve the element's ignore state here, before its parent adds up its summary.
    virtual void ElementEnded(XMLNode& element, const LoadRule& rule);
    // `child` is a key child of `parent`: its KeyValueHash adds to the parent's keySum.
    virtual bool IsKeyChild(const XMLNode& child, const XMLNode& parent);
};

// The hooks of a load without rules.
LoadHooks& NoLoadHooks();

}  // namespace velmark
