#pragma once
// The identity predicates of the comparison. They compare integers only: name ids, subtree
// summaries, hashes of the current comparison mode and weights, which make collisions between
// values of different length unlikely.
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"

#include <cstddef>
#include <cstdint>

namespace velmark {

// Equal attributes in the whole subtree (always true with IgnoreAttributes).
inline bool AttributesEqual(const XMLNode& a, const XMLNode& b, const EngineSettings& s)
{
    return s.ignoreAttributes
        || (a.AttrHash(s.mode) == b.AttrHash(s.mode) && a.childAttrSig == b.childAttrSig
            && a.descAttrWeight == b.descAttrWeight && a.attrWeight == b.attrWeight);
}

// Equal text in the whole subtree (always true with IgnoreValues).
inline bool TextEqual(const XMLNode& a, const XMLNode& b, const EngineSettings& s)
{
    return s.ignoreValues
        || (a.TextHash(s.mode) == b.TextHash(s.mode) && a.childTextSig == b.childTextSig
            && a.descTextWeight == b.descTextWeight && a.textWeight == b.textWeight);
}

// The two subtrees are the same: b present, neither marked unmatched-below or changed, same name,
// shape, descendant count, text and attributes.
inline bool IsIdentical(const XMLNode& a, const XMLNode* b, const EngineSettings& s)
{
    return b && (a.diffFlags | b->diffFlags) < kDiffUnmatchedBelow && a.NameId() == b->NameId()
        && a.structureSig == b->structureSig && a.descendantCount == b->descendantCount
        && TextEqual(a, *b, s) && AttributesEqual(a, *b, s);
}

// Same name and equal own attributes and own text; children are not looked at.
inline bool OwnContentEqual(const XMLNode& a, const XMLNode* b, const EngineSettings& s)
{
    return b && a.NameId() == b->NameId()
        && (s.ignoreAttributes || (a.AttrHash(s.mode) == b->AttrHash(s.mode) && a.attrWeight == b->attrWeight))
        && (s.ignoreValues || (a.TextHash(s.mode) == b->TextHash(s.mode) && a.textWeight == b->textWeight));
}

// Starts loading the whole record of `e` into the cache: the identity predicates read fields
// from every line of it.
inline void PrefetchRecord(const XMLNode* e)
{
    const char* at = reinterpret_cast<const char*>(e);
    for (size_t line = 0; line < sizeof(XMLNode); line += 64)
        __builtin_prefetch(at + line);
    __builtin_prefetch(at + sizeof(XMLNode) - 1);
}

// Records this many entries ahead of a probe loop are asked for while the current probe is
// looked up: the probes are independent, so their cache misses can overlap.
inline constexpr uint32_t kProbesAhead = 4;

// Hash-index key of an element. It is NodeHash without the path hash and without the parts that
// IgnoreValues and IgnoreAttributes leave out of IsIdentical, so that every element identical to
// a probe lands in the probe's bucket even when the two stand under different paths (two selected
// elements, document elements of different names). An index therefore finds exactly what a
// linear scan finds.
inline uint32_t IndexKey(const XMLNode& n, const EngineSettings& s)
{
    const uint32_t x = s.ignoreValues ? 0u
                                      : static_cast<uint32_t>(n.TextHash(s.mode)) ^ static_cast<uint32_t>(n.childTextSig);
    const uint32_t y = s.ignoreAttributes
        ? 0u
        : static_cast<uint32_t>(n.AttrHash(s.mode)) ^ static_cast<uint32_t>(n.childAttrSig);
    return ((x ^ y) >> 8) ^ static_cast<uint32_t>(n.structureSig) ^ x ^ y;
}

}  // namespace velmark
