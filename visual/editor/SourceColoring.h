#pragma once
// The colouring of an XML source text: one pass of a small tokenizer over a range of lines,
// giving every character its token kind and whether it belongs to a difference. The pass starts
// at the start tag of a known element (or at the top of the text) so that its state is known;
// elements met on the way are taken from the document in document order, which lets the pass
// mark an element without counterpart as a whole and, in a changed element, only the characters
// that the comparison found different (highlight runs over the stored attribute text and text,
// mapped onto the raw characters; an entity reference stands for its replacement text).
#include "engine/model/XMLTree.h"
#include "engine/pairing/HighlightRuns.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace velmark {

enum class SourceToken : uint8_t {
    Markup = 0,   // markup, element and attribute names (the default)
    Text,         // element text and CDATA content
    Value,        // attribute values between the quotes
    Reference,    // "&" to ";"
    CDataWord,    // the word CDATA of a CDATA start
    Instruction,  // "<?" to "?>"
    Comment,      // "<!--" to "-->"
};

// One character's look: the token kind in the low bits, kDifferenceBit when it is marked.
inline constexpr uint8_t kDifferenceBit = 0x80;
inline SourceToken TokenOf(uint8_t look) { return static_cast<SourceToken>(look & 0x7F); }
inline bool IsDifference(uint8_t look) { return (look & kDifferenceBit) != 0; }

// What a pass asks of the comparison; empty functions mark nothing.
struct ColoringSource {
    // How an element is marked: 0 not at all, 1 only its differing characters, 2 as a whole.
    std::function<int(const XMLNode&)> modeOf;
    // The runs of the element's attribute text and of its text against its partner (mode 1).
    std::function<void(const XMLNode&, HighlightRuns& attrRuns, HighlightRuns& textRuns)> runsOf;
    const EntityTable* entities = nullptr;  // declared internal entities; the five predefined ones are known
};

// Where a pass starts: column `startColumn` of line `firstLine`, the "<" of `element`'s start
// tag, or the top of the text with `element` the document's first element (characters before
// the start column keep the default look). Null: no element is known, nothing is marked.
struct ColoringPass {
    int firstLine = 0;
    int startColumn = 0;
    const XMLNode* element = nullptr;
};

// The looks of the characters of `lines` (consecutive lines of the text from `pass.firstLine`),
// one vector per line. A start tag takes the next element in document order unless that element
// was recorded on a later line (the tag is then not marked).
std::vector<std::vector<uint8_t>> ColorSource(const std::vector<std::u16string_view>& lines,
                                              const ColoringPass& pass, const ColoringSource& source);

// The element after `node` in document order, or null.
const XMLNode* NextInDocumentOrder(const XMLNode* node);

}  // namespace velmark
