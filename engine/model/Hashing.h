#pragma once
// The hash functions of names, values, attributes and subtrees. All arithmetic wraps.
#include <cstdint>
#include <string_view>

namespace velmark {

struct XMLNode;

inline constexpr int kModes = 4;  // 0 exact, 1 ignore white space, 2 ignore case, 3 both

// 32-bit hash of a name; 0 for an empty form. Case-insensitive hashing upper-cases each unit.
uint32_t NameHash32(std::u16string_view form, bool caseSensitive);
// 16-bit H19 over an attribute name (upper-cased unless case-sensitive).
uint16_t NameHash16(std::u16string_view name, bool caseSensitive);

// The four mode hashes of one value: H37 in the low 32 bits, H19 in the high 32 bits.
struct ValueHash {
    uint64_t mode[kModes] = {};
    uint32_t nonWhiteSpace = 0;  // count of characters other than U+0009, U+000A, U+000D, U+0020
};
ValueHash HashValue(std::u16string_view value);
// The hash of `value` in comparison mode `mode` alone, in `mode[mode]` (the other modes stay 0),
// with the same non-white-space count: for a load whose mode is fixed before it starts.
ValueHash HashValueInMode(std::u16string_view value, int mode);

// Adds a value hash into a record's hash: the two 32-bit halves are added separately.
inline uint64_t AddHalves(uint64_t a, uint64_t b)
{
    const uint32_t lo = static_cast<uint32_t>(a) + static_cast<uint32_t>(b);
    const uint32_t hi = static_cast<uint32_t>(a >> 32) + static_cast<uint32_t>(b >> 32);
    return (static_cast<uint64_t>(hi) << 32) | lo;
}

// Mixes a word so that every input bit reaches every output bit; a bijection, so no two words
// mix alike. Summaries are sums of mixed words: nothing is ever shifted out of them.
inline uint64_t Mix64(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A hash of the pair (a, b): for a fixed b distinct a give distinct results and the other way
// round; otherwise two pairs meet about as often as two random words.
inline uint64_t CombineHash(uint64_t a, uint64_t b)
{
    return Mix64(Mix64(a + 0x9E3779B97F4A7C15ull) ^ b);
}

// How one attribute's value takes part: hashed text (plain or a normalized number), or a date.
struct AttributeValueHash {
    ValueHash value;
    bool isDate = false;
    uint64_t date = 0;  // the date value when isDate
};

// Adds one attribute into `attrHash` (four modes) and returns its weight:
// name length + 3 + the value's non-white-space count (6 for a date).
uint32_t AddAttributeHash(uint64_t attrHash[kModes], std::u16string_view name,
                          const AttributeValueHash& value, bool attributeCaseSensitive);
// The same with the name's NameHash32 under the attribute case rule already known.
uint32_t AddAttributeHash(uint64_t attrHash[kModes], std::u16string_view name, uint32_t nameHash,
                          const AttributeValueHash& value, bool attributeCaseSensitive);

// Adds the summary of counted child `child` into `parent` for comparison mode `mode`
// (descendant count, structure, text and attribute summaries and their weights). Each summary is
// a sum over the children, so child order does not change it, of a word mixed from the child's
// own hash, its summary and its structure: a difference at any depth reaches the top as a
// random-looking change, however long the chain above it.
void AddChildSummary(XMLNode& parent, const XMLNode& child, int mode);

// Hash-index key of an element (mode `mode`).
uint32_t NodeHash(const XMLNode& node, int mode);
// Key value of a key child; attributes and content take part unless ignored.
uint32_t KeyValueHash(const XMLNode& node, int mode, bool ignoreAttributes, bool ignoreValues);

}  // namespace velmark
