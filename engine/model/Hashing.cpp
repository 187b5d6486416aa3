#include "engine/model/Hashing.h"

#include "engine/UpperCase.h"
#include "engine/model/XMLNode.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmark {
namespace {

inline uint32_t Low32(uint64_t v) { return static_cast<uint32_t>(v); }

// One mode's pair of hash chains.
struct Chain {
    uint32_t h37 = 0;
    uint32_t h19 = 0;

    void Add(char16_t ch)
    {
        h37 = (h37 >> 24) + h37 * 37u + ch;
        h19 = h19 * 19u + ch;
    }
    uint64_t Value() const { return (static_cast<uint64_t>(h19) << 32) | h37; }
};

// Tab, line feed, carriage return and space as bits of a word indexed by the unit.
constexpr uint64_t kWhiteSpaceBits = (1ull << 9) | (1ull << 10) | (1ull << 13) | (1ull << 32);

// 1 for XML white space, else 0; without branches, as text mixes white space in at random.
inline uint32_t WhiteSpaceBit(char16_t ch)
{
    return static_cast<uint32_t>((kWhiteSpaceBits >> (ch & 63u)) & 1u) & static_cast<uint32_t>(ch < 64);
}

// What a value holds beyond units that every mode hashes alike.
struct ValueShape {
    bool whiteSpace = false;  // some unit is XML white space
    bool caseChange = false;  // some unit upper-cases to another unit
};

// One cheap pass that tells which modes can differ.
ValueShape InspectValue(const char16_t* p, size_t n)
{
    size_t i = 0;
    uint32_t white = 0;
    uint32_t lower = 0;
    uint32_t all = 0;
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i smallA = _mm_set1_epi16(u'a');
        const __m128i letters = _mm_set1_epi16(25);
        const __m128i asciiTop = _mm_set1_epi16(0x7F);
        __m128i whiteSeen = zero;
        __m128i lowerSeen = zero;
        __m128i highSeen = zero;
        auto inspect = [&](const char16_t* at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i ws = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi16(x, _mm_set1_epi16(u' ')), _mm_cmpeq_epi16(x, _mm_set1_epi16(u'\t'))),
                _mm_or_si128(_mm_cmpeq_epi16(x, _mm_set1_epi16(u'\n')), _mm_cmpeq_epi16(x, _mm_set1_epi16(u'\r'))));
            whiteSeen = _mm_or_si128(whiteSeen, ws);
            // x - 'a' (wrapping) is at most 25 exactly for 'a'..'z': the saturating subtraction
            // of 25 leaves zero there and only there.
            lowerSeen = _mm_or_si128(lowerSeen, _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x, smallA), letters), zero));
            highSeen = _mm_or_si128(highSeen, _mm_subs_epu16(x, asciiTop));
        };
        for (; i + 8 <= n; i += 8)
            inspect(p + i);
        // The last units are read once more in a full load that ends with the value.
        if (i < n)
            inspect(p + n - 8);
        i = n;
        white = _mm_movemask_epi8(whiteSeen);
        lower = _mm_movemask_epi8(lowerSeen);
        all = _mm_movemask_epi8(_mm_cmpeq_epi16(highSeen, zero)) != 0xFFFF ? 0x80 : 0;
    }
#endif
    for (; i < n; ++i) {
        const char16_t ch = p[i];
        white |= WhiteSpaceBit(ch);
        lower |= static_cast<uint32_t>(ch - u'a') < 26u;
        all |= ch;
    }
    ValueShape shape;
    shape.whiteSpace = white != 0;
    shape.caseChange = lower != 0;
    if (!shape.caseChange && all >= 0x80) {
        for (size_t j = 0; j < n; ++j) {
            if (p[j] >= 0x80 && UpperCase(p[j]) != p[j]) {
                shape.caseChange = true;
                break;
            }
        }
    }
    return shape;
}

// Upper-cases n units from `p` into `out`.
void UpperInto(const char16_t* p, size_t n, char16_t* out)
{
#if defined(__SSE2__)
    if (n >= 8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i smallA = _mm_set1_epi16(u'a');
        const __m128i letters = _mm_set1_epi16(25);
        const __m128i caseBit = _mm_set1_epi16(0x20);
        const __m128i asciiTop = _mm_set1_epi16(0x7F);
        auto upper8 = [&](size_t at) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
            // x - 'a' (wrapping) is at most 25 exactly for 'a'..'z': the saturating subtraction
            // of 25 leaves zero there and only there.
            const __m128i lower = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(x, smallA), letters), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_sub_epi16(x, _mm_and_si128(lower, caseBit)));
            // Units past ASCII go through the table one by one: two mask bits per unit.
            unsigned high = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(x, asciiTop), zero))) & 0xFFFFu;
            while (high) {
                const size_t j = at + static_cast<size_t>(std::countr_zero(high)) / 2;
                out[j] = UpperCase(p[j]);
                high &= high - 1;
                high &= high - 1;
            }
        };
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
            upper8(i);
        // The last units again in a full load that ends with the value.
        if (i < n)
            upper8(n - 8);
        return;
    }
#endif
    for (size_t i = 0; i < n; ++i)
        out[i] = UpperCase(p[i]);
}

// Copies the units of `p` that are not white space into `out`, and the matching units of `up`
// into `upOut` unless `up` is null; returns how many were kept.
size_t DropWhiteSpace(const char16_t* p, const char16_t* up, size_t n, char16_t* out, char16_t* upOut)
{
    size_t k = 0;
    if (up) {
        for (size_t i = 0; i < n; ++i) {
            out[k] = p[i];
            upOut[k] = up[i];
            k += 1u - WhiteSpaceBit(p[i]);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            out[k] = p[i];
            k += 1u - WhiteSpaceBit(p[i]);
        }
    }
    return k;
}

// The chains of the four modes, named by the units they read.
struct ModeChains {
    Chain exact;         // every unit as is
    Chain upper;         // every unit upper-cased
    Chain compact;       // units other than white space, as is
    Chain upperCompact;  // units other than white space, upper-cased
};

// Runs `a` over the n units at `x` and `b` over the first m <= n units at `y`. Each chain is a
// serial dependency, so two in one loop take about the time of one.
void RunTwo(Chain& a, const char16_t* x, size_t n, Chain& b, const char16_t* y, size_t m)
{
    Chain ca = a;
    Chain cb = b;
    size_t i = 0;
    for (; i < m; ++i) {
        ca.Add(x[i]);
        cb.Add(y[i]);
    }
    for (; i < n; ++i)
        ca.Add(x[i]);
    a = ca;
    b = cb;
}

// Runs all four chains over one block: `x` and its upper-cased `up` (n units), and the same
// without white space, `cx` and `cup` (k <= n units).
void RunFour(ModeChains& c, const char16_t* x, const char16_t* up, size_t n, const char16_t* cx,
             const char16_t* cup, size_t k)
{
    ModeChains s = c;
    size_t i = 0;
    for (; i < k; ++i) {
        s.exact.Add(x[i]);
        s.upper.Add(up[i]);
        s.compact.Add(cx[i]);
        s.upperCompact.Add(cup[i]);
    }
    for (; i < n; ++i) {
        s.exact.Add(x[i]);
        s.upper.Add(up[i]);
    }
    c = s;
}

// Runs the chains that a value of this shape needs, a block at a time: the upper-cased and the
// white-space-free units are made ahead of the chains, which keeps table lookups and branches
// out of the hashing loops. Returns the count of units other than white space.
size_t RunModes(const char16_t* p, size_t n, ValueShape shape, ModeChains& c)
{
    if (!shape.whiteSpace && n < 8) {
        // A short word: too short for a copy to pay.
        for (size_t i = 0; i < n; ++i) {
            c.exact.Add(p[i]);
            c.upper.Add(UpperCase(p[i]));
        }
        c.compact = c.exact;
        c.upperCompact = c.upper;
        return n;
    }
    constexpr size_t kBlock = 256;
    char16_t up[kBlock];
    char16_t kept[kBlock];
    char16_t upKept[kBlock];
    size_t keptTotal = 0;
    for (size_t at = 0; at < n; at += kBlock) {
        const size_t len = std::min(kBlock, n - at);
        const char16_t* s = p + at;
        if (!shape.whiteSpace) {
            UpperInto(s, len, up);
            RunTwo(c.exact, s, len, c.upper, up, len);
            keptTotal += len;
        } else if (!shape.caseChange) {
            const size_t k = DropWhiteSpace(s, nullptr, len, kept, nullptr);
            RunTwo(c.exact, s, len, c.compact, kept, k);
            keptTotal += k;
        } else {
            UpperInto(s, len, up);
            const size_t k = DropWhiteSpace(s, up, len, kept, upKept);
            RunFour(c, s, up, len, kept, upKept, k);
            keptTotal += k;
        }
    }
    // The chains left out read the same units as the ones run.
    if (!shape.whiteSpace) {
        c.compact = c.exact;
        c.upperCompact = c.upper;
    } else if (!shape.caseChange) {
        c.upper = c.exact;
        c.upperCompact = c.compact;
    }
    return keptTotal;
}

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
    const char16_t* p = value.data();
    const size_t n = value.size();
    // Without white space the white-space modes read what the others read, and when
    // upper-casing changes nothing the case modes read what the exact ones read: only the chains
    // that can differ are run. Numbers, dates, ids and codes need one.
    const ValueShape shape = InspectValue(p, n);
    ValueHash r;
    if (!shape.whiteSpace && !shape.caseChange) {
        Chain exact;
        for (size_t i = 0; i < n; ++i)
            exact.Add(p[i]);
        r.mode[0] = r.mode[1] = r.mode[2] = r.mode[3] = exact.Value();
        r.nonWhiteSpace = static_cast<uint32_t>(n);
        return r;
    }
    ModeChains c;
    r.nonWhiteSpace = static_cast<uint32_t>(RunModes(p, n, shape, c));
    r.mode[0] = c.exact.Value();
    r.mode[1] = c.compact.Value();
    r.mode[2] = c.upper.Value();
    r.mode[3] = c.upperCompact.Value();
    return r;
}

ValueHash HashValueInMode(std::u16string_view value, int mode)
{
    const char16_t* p = value.data();
    const size_t n = value.size();
    const bool dropWhiteSpace = (mode & 1) != 0;
    Chain chain;
    size_t white = 0;
    if (!(mode & 2)) {
        if (!dropWhiteSpace) {
            for (size_t i = 0; i < n; ++i) {
                chain.Add(p[i]);
                white += WhiteSpaceBit(p[i]);
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                const uint32_t w = WhiteSpaceBit(p[i]);
                white += w;
                if (!w)
                    chain.Add(p[i]);
            }
        }
    } else {
        constexpr size_t kBlock = 256;
        char16_t up[kBlock];
        for (size_t at = 0; at < n; at += kBlock) {
            const size_t len = std::min(kBlock, n - at);
            const char16_t* s = p + at;
            UpperInto(s, len, up);
            for (size_t i = 0; i < len; ++i) {
                const uint32_t w = WhiteSpaceBit(s[i]);
                white += w;
                if (!dropWhiteSpace || !w)
                    chain.Add(up[i]);
            }
        }
    }
    ValueHash r;
    r.mode[mode & 3] = chain.Value();
    r.nonWhiteSpace = static_cast<uint32_t>(n - white);
    return r;
}

uint32_t AddAttributeHash(uint64_t attrHash[kModes], std::u16string_view name,
                          const AttributeValueHash& value, bool attributeCaseSensitive)
{
    return AddAttributeHash(attrHash, name, NameHash32(name, attributeCaseSensitive), value, attributeCaseSensitive);
}

uint32_t AddAttributeHash(uint64_t attrHash[kModes], std::u16string_view name, uint32_t nameHash,
                          const AttributeValueHash& value, bool attributeCaseSensitive)
{
    // The name is mixed with each value, so a multiply by an even name hash cannot drop bits of
    // the value, and single-character names and values still tell their values apart.
    const uint64_t name64 = (static_cast<uint64_t>(nameHash) << 16) | NameHash16(name, attributeCaseSensitive);
    for (int m = 0; m < kModes; ++m) {
        const uint64_t v = value.isDate ? value.date : value.value.mode[m];
        attrHash[m] += CombineHash(v, name64);
    }
    const uint32_t weight = value.isDate ? 6u : value.value.nonWhiteSpace;
    const uint32_t nameLength = name.empty() ? 0u : static_cast<uint32_t>(name.size()) - 1u;
    return weight + nameLength + 4u;
}

void AddChildSummary(XMLNode& e, const XMLNode& k, int m)
{
    e.descendantCount += k.descendantCount + 1;
    const uint64_t l = CombineHash(k.structureSig, static_cast<uint64_t>(static_cast<int64_t>(k.NameId())));
    e.structureSig += l;
    const int64_t textWeight = int64_t(k.textWeight) + k.descTextWeight;
    if (textWeight != 0) {
        e.descTextWeight += static_cast<int32_t>(textWeight);
        e.childTextSig += CombineHash(CombineHash(k.TextHash(m), k.childTextSig), l);
    }
    const int64_t attrWeight = int64_t(k.attrWeight) + k.descAttrWeight;
    if (attrWeight != 0) {
        e.descAttrWeight += static_cast<int32_t>(attrWeight);
        e.childAttrSig += CombineHash(CombineHash(k.AttrHash(m), k.childAttrSig), l);
    }
}

uint32_t NodeHash(const XMLNode& n, int m)
{
    const uint32_t x = Low32(n.TextHash(m)) ^ Low32(n.childTextSig);
    const uint32_t y = Low32(n.AttrHash(m)) ^ Low32(n.childAttrSig);
    return ((x ^ y) >> 8) ^ Low32(n.structureSig) ^ static_cast<uint32_t>(n.pathHash) ^ x ^ y;
}

uint32_t KeyValueHash(const XMLNode& n, int m, bool ignoreAttributes, bool ignoreValues)
{
    uint32_t h = Low32(n.structureSig) ^ static_cast<uint32_t>(n.pathHash);
    if (!ignoreAttributes)
        h ^= Low32(n.AttrHash(m)) ^ Low32(n.childAttrSig);
    if (!ignoreValues)
        h ^= Low32(n.TextHash(m)) ^ Low32(n.childTextSig);
    return h;
}

}  // namespace velmark
