#pragma once
// One element as result documents and saved elements write it, and what they read from a
// compared element.
//
// There is no indentation: the start tag of an element with children, every empty element and
// every end tag end their own line, and the text stays on the line of its start tag:
//   <a x="1">text        start tag, content opening (text; line end because children follow)
//   <b/>                 empty element
//   </a>                 end tag
// A mixed element (one that kept its text runs, MixedRuns.h) is written as it stood: each run
// with its own white space before the child it preceded, and no line end anywhere inside it, as
// any would become part of its content:
//   <note>Out of print; <em>second edition</em> planned.</note>
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"
#include "output/XmlWriter.h"

namespace velmark {

// How a compared element stands, as the filters of the result documents see it.
enum ElementState : uint8_t {
    kStateIdentical = 0,  // the pair is identical
    kStateDifferent = 1,  // it has a partner but the pair is not identical
    kStateUnpaired = 2,   // no partner, or ignored
};

// The element has a partner and, unless IgnoreAttributes is on, its own attributes differ from
// the partner's (hash or weight in the comparison mode).
bool AttributesChanged(const XMLNode& element, const EngineSettings& engine);
// The element has a partner and, unless IgnoreValues is on, its own text differs from the
// partner's.
bool TextChanged(const XMLNode& element, const EngineSettings& engine);
ElementState StateOf(const XMLNode& element, const EngineSettings& engine);
inline bool IsIgnored(const XMLNode& element) { return element.ignoreState != kCompared; }

class ElementWriter {
public:
    // With `insertPI` the content opening of an element whose text changed carries the
    // partner's text between processing instructions.
    ElementWriter(XmlWriter& out, const EngineSettings& engine, bool insertPI)
        : m_out(out), m_engine(engine), m_insertPI(insertPI)
    {
    }

    // "<" and the name; with attribute text, a blank and the escaped attribute text.
    void StartTag(const XMLNode& element);
    // "/>" and a line end.
    void EmptyEnd();
    // ">"; then, with InsertPI, when the text changed and the partner has text:
    // "<?start_value_changed?>", line end, the partner's text escaped, "<?end_value_changed?>",
    // line end; then the element's own text escaped; then a line end when it has children.
    void ContentOpening(const XMLNode& element);
    // The runs of a mixed element after its last child, then "</", the name, ">", and a line
    // end unless inside a mixed element.
    // Without `withRuns` (the report) the runs are left out.
    void EndTag(const XMLNode& element, bool withRuns = true);
    // The runs of the mixed element `parent` that stood before its child of ordinal `ordinal`.
    void RunsBefore(const XMLNode& parent, uint32_t ordinal);
    // Inside a mixed element: no line ends are written.
    bool Inline() const { return m_inline != 0; }
    // A line end unless inside a mixed element.
    void LineEnd();

private:
    // Writes the runs of `element` whose place is in [from, to].
    void WriteRuns(const XMLNode& element, uint32_t from, uint32_t to);

    XmlWriter& m_out;
    const EngineSettings& m_engine;
    bool m_insertPI;
    uint32_t m_inline = 0;  // mixed elements open around the current place
};

}  // namespace velmark
