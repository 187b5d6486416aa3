#pragma once
// One element of a loaded document. Only elements, their attributes and their character data are
// kept. The record carries the child links and precomputed numbers: hashes of its own text and
// attributes (in the comparison modes its load keeps) and summaries of its counted subtree, so the
// comparison works on integers and compares strings only to resolve a hash bucket.
#include "engine/model/Hashing.h"
#include "engine/model/NameTable.h"
#include "engine/model/NodeLink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmark {

// Attribute text quotes: views show both as a double quote, the writer writes a double quote.
inline constexpr char16_t kAttrOpenQuote = u'\u08FE';
inline constexpr char16_t kAttrCloseQuote = u'\u08FF';

// Marks of the last comparison (`diffFlags`).
enum DiffFlag : uint8_t {
    kDiffIdenticalBelow = 1,  // some descendant pair is identical
    kDiffUnmatchedBelow = 2,  // some descendant is unmatched
    kDiffChanged = 4,         // own content or a descendant pair changed
};

// `ignoreState` values.
enum IgnoreState : uint8_t {
    kCompared = 0,
    kJustRuled = 1,       // the user just added a rule for this element
    kIgnoredEntire = 2,   // ignored by an entire-element rule or inside such an element
    kIgnoredAlone = 3,    // the user marked this element alone as ignored
    kIgnoredBelowMarked = 4,
};

// `ignoreFlags` bits.
enum IgnoreFlag : uint8_t {
    kIgnoreText = 1,
    kIgnoreAttributes = 2,
    kIgnoreSpecifiedAttributes = 4,
    kIgnoreSetByUser = 8,
    kIgnoreAttributeDropped = 0x10,
    kConditionApplies = 0x40,
    kConditionEvaluated = 0x80,
};

// `sideLayout` bits: what the record's side array holds, in this order: more modes, text runs,
// key hash.
enum SideLayout : uint8_t {
    kSideMoreModes = 1,  // attribute and text hash of modes 1 to 3 (six words), in visual loads
    kSideKeyHash = 2,    // the key attribute's hash per mode (four words), on elements that carry it
    kSideTextRuns = 4,   // one word: the text runs of a mixed element (MixedRuns.h), 0 when dropped
};

// An element's attribute and text hashes in one comparison mode.
struct ModeHash {
    uint64_t attr = 0;
    uint64_t text = 0;
};

struct XMLNode {
    const HashItem* name = nullptr;  // interned name (id and written form)
    // Links in 32 bits each (NodeLink.h); they read like XMLNode pointers.
    NodeLink parent;
    NodeLink firstChild;
    NodeLink lastChild;
    NodeLink nextSibling;
    // Matched element of the other document; during loading it may hold the shadow record.
    NodeLink partner;
    int32_t pathHash = 0;  // parent's pathHash * 17 + own id

    // Attribute and text hashes. A library load hashes in its comparison mode alone and keeps
    // that mode here; a visual load keeps all four, so that the mode can change without a reload:
    // mode 0 here, modes 1 to 3 in the side array. Read them with AttrHash and TextHash.
    ModeHash hash;
    uint64_t childTextSig = 0;
    uint64_t childAttrSig = 0;
    uint64_t structureSig = 0;

    // Child groups: `groupCount` name ids in order of first appearance, followed in the same
    // array by `groupCount` sizes.
    int32_t* groupNames = nullptr;
    char16_t* attrText = nullptr;  // name=U+08FE value U+08FF, separated by one space
    char16_t* text = nullptr;      // trimmed runs of character data, concatenated

    int32_t descTextWeight = 0;
    int32_t descAttrWeight = 0;
    int32_t keySum = 0;
    int32_t line = 0;  // zero-based line of the start tag
    uint32_t childCount = 0;
    uint32_t descendantCount = 0;  // counted descendants, ignored ones excluded
    uint32_t textWeight = 0;
    uint32_t attrWeight = 0;
    uint32_t textLength = 0;
    uint32_t attrTextLength = 0;
    uint32_t column = 0;     // parser column of the start tag
    // In the document's pool, laid out as `sideLayout` says; null when it holds nothing.
    SpanLink<uint64_t> side;
    uint16_t endColumn = 0;  // parser column at the end tag, at most 0xFFFF
    uint16_t lineSpan = 0;   // line breaks between start-tag and end-tag positions, at most 0xFFFF

    // Fifteen bits hold the count (XMLTree::kMaxGroups); a document with more distinct child
    // names under one element does not load. The two
    // fields share one word; both are written only by the thread that loads or compares.
    uint16_t groupCount : 15 = 0;
    uint16_t partnerIsShadow : 1 = 0;  // `partner` holds the loading shadow record
    uint8_t ignoreState = kCompared;
    uint8_t diffFlags = 0;
    uint8_t ignoreFlags = 0;
    uint8_t attrRows = 0;
    uint8_t textRows = 0;
    uint8_t rowCount = 0;
    uint8_t sideLayout = 0;

    int32_t NameId() const { return name ? name->id : 0; }
    std::u16string_view NameForm() const { return name ? name->Form() : std::u16string_view(); }
    std::u16string_view Text() const { return text ? std::u16string_view(text, textLength) : std::u16string_view(); }
    std::u16string_view AttrText() const
    {
        return attrText ? std::u16string_view(attrText, attrTextLength) : std::u16string_view();
    }
    const int32_t* GroupSizes() const { return groupNames ? groupNames + groupCount : nullptr; }
    int32_t* GroupSizes() { return groupNames ? groupNames + groupCount : nullptr; }
    bool IsDocumentItem() const { return NameId() == -1; }
    XMLNode* Partner() const { return partnerIsShadow ? nullptr : partner; }

    // The hashes in comparison mode `mode` (0 to 3). A record of a library load holds its load's
    // mode only, which is the only one its comparison asks for.
    uint64_t AttrHash(int mode) const { return InSide(mode) ? side[2 * mode - 2] : hash.attr; }
    uint64_t TextHash(int mode) const { return InSide(mode) ? side[2 * mode - 1] : hash.text; }
    uint64_t& AttrHashRef(int mode) { return InSide(mode) ? side[2 * mode - 2] : hash.attr; }
    uint64_t& TextHashRef(int mode) { return InSide(mode) ? side[2 * mode - 1] : hash.text; }
    // The key attribute's hash per mode, null on elements that do not carry the key attribute.
    const uint64_t* KeyAttrHash() const { return sideLayout & kSideKeyHash ? side + KeyHashAt() : nullptr; }
    uint64_t* KeyAttrHash() { return sideLayout & kSideKeyHash ? side + KeyHashAt() : nullptr; }
    // The block of text runs (see MixedRuns.h), null unless the element holds non-blank text and
    // children: only such elements keep their runs as they stood.
    const uint64_t* TextRunBlock() const
    {
        return sideLayout & kSideTextRuns ? reinterpret_cast<const uint64_t*>(side[TextRunsAt()]) : nullptr;
    }
    uint64_t& TextRunWord() { return side[TextRunsAt()]; }

    // pathHash = parent's pathHash * 17 + own id, or the own id without a parent.
    void RecomputePathHash()
    {
        const uint32_t base = parent ? static_cast<uint32_t>(parent->pathHash) * 17u : 0u;
        pathHash = static_cast<int32_t>(base + static_cast<uint32_t>(NameId()));
    }

private:
    // Mode `mode`'s hashes are in the side array.
    bool InSide(int mode) const { return mode != 0 && (sideLayout & kSideMoreModes); }
    // Where the text-run word stands in the side array.
    size_t TextRunsAt() const { return sideLayout & kSideMoreModes ? 6 : 0; }
    // Where the key attribute's hash starts in the side array.
    size_t KeyHashAt() const { return TextRunsAt() + (sideLayout & kSideTextRuns ? 1 : 0); }
};

// Records are most of a loaded document's memory.
static_assert(sizeof(XMLNode) <= 160, "XMLNode has grown");

}  // namespace velmark
