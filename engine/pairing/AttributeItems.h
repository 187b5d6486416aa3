#pragma once
// The attributes of two matched elements, split out of their attribute texts, paired by name and
// classified, for drawing (highlight runs) and for writing only the attributes that changed.
// Everything works on one pair at a time, on demand; nothing is stored in the element records.
#include "engine/pairing/HighlightRuns.h"
#include "engine/pairing/PairingSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace velmark {

struct XMLNode;

// How one attribute compares with the other element's attributes.
enum AttributeState : uint8_t {
    kAttrEqual = 0,
    kAttrValueChanged = 1,
    kAttrUnpaired = 2,  // no attribute of that name on the other side (also: not paired yet)
    kAttrIgnored = 3,   // a common ignored attribute, or listed by the element's ignore rule
};

// One attribute of one element: in the attribute text, name "=" U+08FE value U+08FF begins at
// `start`; the name part is `nameSpan` units, the value with its closing quote `valueSpan`.
struct AttributeItem {
    uint64_t valueHash = 0;  // SpanHash of the value in the comparison mode
    uint32_t start = 0;      // offset of the name in the element's attribute text
    uint32_t nameSpan = 0;   // name length + 2 ("=" and the opening quote)
    uint32_t valueSpan = 0;  // value length + 1 (the closing quote)
    uint32_t nameHash = 0;   // NameHash32 of the name under XMLAttributeCaseSensitive
    int32_t pairedWith = -1; // index of the paired item on the other side, -1 when none
    uint8_t state = kAttrUnpaired;

    uint32_t NameLength() const { return nameSpan >= 2 ? nameSpan - 2 : 0; }
    uint32_t ValueStart() const { return start + nameSpan; }
    uint32_t ValueLength() const { return valueSpan - 1; }
    uint32_t End() const { return start + nameSpan + valueSpan; }
};

// The attributes of one element, in the order of its attribute text. At most kCapacity are
// taken; later attributes are neither highlighted nor collected. An attribute cut off at the end
// of the attribute text (no closing quote) is left out.
struct AttributeItems {
    static constexpr size_t kCapacity = 400;

    const XMLNode* element = nullptr;
    std::array<AttributeItem, kCapacity> items{};
    size_t count = 0;

    const AttributeItem* begin() const { return items.data(); }
    const AttributeItem* end() const { return items.data() + count; }
    AttributeItem* begin() { return items.data(); }
    AttributeItem* end() { return items.data() + count; }
    size_t size() const { return count; }
    const AttributeItem& operator[](size_t index) const { return items[index]; }

    std::u16string_view Name(const AttributeItem& item) const;
    std::u16string_view Value(const AttributeItem& item) const;
    // name "=" U+08FE value U+08FF, as the attribute text holds it.
    std::u16string_view Raw(const AttributeItem& item) const;
};

// An element and its partner. `built` is false when the element has no partner.
struct AttributePair {
    AttributeItems own;
    AttributeItems partner;
    bool built = false;
};

// Whether a split fills the item lists, or leaves them empty (attributes not looked at).
enum class AttributeList { Empty, Filled };

// The items of `element` with state 3 for ignored attributes and 2 for all others. Empty (with
// `element` set) when the element has no attribute text or `list` is AttributeList::Empty.
// An attribute counts as ignored when the element's ignoreFlags has bit 0x10 and the name is a
// common ignored attribute, or when ignoreFlags has bit 4 and the element's rule ignores
// specified attributes and lists the name.
void SplitAttributes(const XMLNode& element, AttributeList list, const PairingSettings& settings, AttributeItems& out);

// The items of `element` and of its partner (see SplitAttributes). Without a partner the pair is
// not built and both item lists are empty.
void SplitPair(const XMLNode& element, AttributeList list, const PairingSettings& settings, AttributePair& pair);

// Pairs the element's unpaired items with the partner's by name (equal nameHash and nameSpan,
// the partner's items scanned in order from the first one not yet paired in sequence); a pair
// gets state 0 when the values' hashes are equal, else 1. Then replaces the content of `runs`
// (when not null) by, for each of the element's own items in order:
//   state 1 with highlightChars: a run of kind 2 over every run of value characters the
//           character alignment with the partner's value does not find common;
//   state 1 otherwise: the whole value, kind 1;
//   state 2 or 3: the whole attribute (name, "=", quotes, value), kind 2 or 3;
//   state 0: nothing.
// Does nothing when the pair is not built or the element's ignoreFlags has bit 2 (attributes
// ignored). Returns the number of runs (0 without `runs`). Calling it again on the same pair
// gives the same runs. Cost: at most 400 x 400 item comparisons, plus the character alignment
// of each changed value.
size_t PairAttributes(AttributePair& pair, const PairingSettings& settings, HighlightRuns* runs);

// Whether the namespace declarations (attributes whose name begins with "xmlns") are listed
// whatever their state: the top element of a result keeps them all.
enum class Declarations { IfChanged, Always };

// The attributes of a start tag or comment that lists only what changed: for every item in state
// 1 or 2 (and, with Declarations::Always, every namespace declaration), a
// space and the item's raw text, quotes U+08FE and U+08FF included (the writer turns them into
// double quotes). Once the list holds kCollectLimit units no further attribute is added; an
// attribute is never cut. `out` is replaced; returns its length.
inline constexpr size_t kCollectLimit = 3836;
size_t CollectAttributes(const AttributeItems& items, std::u16string& out, Declarations declarations);

}  // namespace velmark
