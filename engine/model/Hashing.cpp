#include "engine/model/Hashing.h"

#include "engine/UpperCase.h"
#include "engine/model/XMLNode.h"

#include <bit>

namespace velmark {
namespace {

inline uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v); }

inline uint32_t Step37(uint32_t h, char16_t ch) { return (h >> 24) + h * 37u + ch; }

}  // namespace

uint32_t NameHash32(std::u16string_view form, bool caseSensitive)
{
    if (form.empty())
        return 0;
    uint64_t h = caseSensitive ? form[0] : UpperCase(form[0]);
    for (size_t i = 1; i < form.size(); ++i) {
        const char16_t ch = caseSensitive ? form[i] : UpperCase(form[i]);
        h = (h >> 24) + h * 37u + ch;
    }
    return static_cast<uint32_t>(h);
}

uint16_t NameHash16(std::u16string_view name, bool caseSensitive)
{
    if (name.empty())
        return 0;
    uint16_t h = caseSensitive ? name[0] : UpperCase(name[0]);
    for (size_t i = 1; i < name.size(); ++i)
        h = static_cast<uint16_t>(h * 19u + (caseSensitive ? name[i] : UpperCase(name[i])));
    return h;
}

ValueHash HashValue(std::u16string_view value)
{
    uint32_t h37[kModes] = {};
    uint32_t h19[kModes] = {};
    uint32_t count = 0;
    for (const char16_t ch : value) {
        const char16_t up = UpperCase(ch);
        h37[0] = Step37(h37[0], ch);
        h19[0] = h19[0] * 19u + ch;
        h37[2] = Step37(h37[2], up);
        h19[2] = h19[2] * 19u + up;
        if (!IsXmlWhiteSpace(ch)) {
            ++count;
            h37[1] = Step37(h37[1], ch);
            h19[1] = h19[1] * 19u + ch;
            h37[3] = Step37(h37[3], up);
            h19[3] = h19[3] * 19u + up;
        }
    }
    ValueHash r;
    for (int m = 0; m < kModes; ++m)
        r.mode[m] = (static_cast<uint64_t>(h19[m]) << 32) | h37[m];
    r.nonWhiteSpace = count;
    return r;
}

uint32_t AddAttributeHash(uint64_t attrHash[kModes], std::u16string_view name,
                          const AttributeValueHash& value, bool attributeCaseSensitive)
{
    const uint64_t a = NameHash32(name, attributeCaseSensitive);
    const uint64_t n16 = NameHash16(name, attributeCaseSensitive);
    for (int m = 0; m < kModes; ++m) {
        const uint64_t v = value.isDate ? value.date : value.value.mode[m];
        const uint64_t h37 = Low32(v);
        const uint64_t h19 = v >> 32;
        // The H19 term is rotated by half a word: without it the two terms cancel whenever the
        // name and the value are single characters (H37 = H19 and a = NameHash16), and
        // n="1" would hash like n="2".
        attrHash[m] += (h37 * a) ^ std::rotl(h19 * n16, 32);
    }
    const uint32_t weight = value.isDate ? 6u : value.value.nonWhiteSpace;
    const uint32_t nameLength = name.empty() ? 0u : static_cast<uint32_t>(name.size()) - 1u;
    return weight + nameLength + 4u;
}

void AddChildSummary(XMLNode& e, const XMLNode& k, int m)
{
    e.descendantCount += k.descendantCount + 1;
    const uint64_t l = k.structureSig + static_cast<uint64_t>(static_cast<int64_t>(k.NameId())) + 7u;
    e.structureSig += l * l;
    const int64_t textWeight = int64_t(k.textWeight) + k.descTextWeight;
    if (textWeight != 0) {
        e.descTextWeight += static_cast<int32_t>(textWeight);
        const uint64_t t = k.textHash[m] + k.childTextSig;
        e.childTextSig += t * (t + l);
    }
    const int64_t attrWeight = int64_t(k.attrWeight) + k.descAttrWeight;
    if (attrWeight != 0) {
        e.descAttrWeight += static_cast<int32_t>(attrWeight);
        const uint64_t t = k.attrHash[m] + k.childAttrSig;
        e.childAttrSig += t * (t + l);
    }
}

uint32_t NodeHash(const XMLNode& n, int m)
{
    const uint32_t x = Low32(n.textHash[m]) ^ Low32(n.childTextSig);
    const uint32_t y = Low32(n.attrHash[m]) ^ Low32(n.childAttrSig);
    return ((x ^ y) >> 8) ^ Low32(n.structureSig) ^ static_cast<uint32_t>(n.pathHash) ^ x ^ y;
}

uint32_t KeyValueHash(const XMLNode& n, int m, bool ignoreAttributes, bool ignoreValues)
{
    uint32_t h = Low32(n.structureSig) ^ static_cast<uint32_t>(n.pathHash);
    if (!ignoreAttributes)
        h ^= Low32(n.attrHash[m]) ^ Low32(n.childAttrSig);
    if (!ignoreValues)
        h ^= Low32(n.textHash[m]) ^ Low32(n.childTextSig);
    return h;
}

}  // namespace velmark
