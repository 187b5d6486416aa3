#pragma once
// The bodies of the result documents, written from the partners and marks a comparison left in
// the element records:
//   980, 981  pair walk: identical pairs whole, changed pairs with both versions (or, with
//             InsertPI, with the old attributes in a comment and the old text between
//             processing instructions; a changed start element is written once, the partner's
//             differing attributes and text in comments before it), elements of one side only wrapped in
//             "<?start_elements_added?>" / "<?start_elements_deleted?>" instructions;
//   982-985   element walk: the start element's subtree, each nested element written when the
//             kind's filter keeps it (common, changed, deleted, deleted and changed);
//   986       report walk: only differing pairs, with the changed attributes and texts and the
//             elements unique to either side;
//   568       the element with all its descendants ("Save XML Element").
// Below an entire element (an element on the entire-element list) nothing is filtered. Ignored
// elements are written only with IncludeIgnoredElements, and then count as unpaired.
//
// Every walk runs on an explicit stack: no depth of nesting grows the call stack.
#include "engine/Side.h"
#include "engine/compare/EngineSettings.h"
#include "engine/model/XMLNode.h"
#include "engine/pairing/AttributeItems.h"
#include "engine/pairing/PairingSettings.h"
#include "output/XmlWriter.h"
#include "output/result/ElementWriter.h"
#include "output/result/OutputKind.h"

#include <memory>
#include <string>
#include <vector>

namespace velmark {

struct CompareOptions;
class EntireElementTable;
class Rules;

class ResultWalks {
public:
    // `engine` holds the settings the comparison ran with (comparison mode, IgnoreAttributes,
    // IgnoreValues); `options` gives InsertPI, IncludeIgnoredElements and what the attribute
    // pairing of the report needs; `rules` the entire elements and the ignored attributes. All
    // must outlive the walks.
    ResultWalks(XmlWriter& out, const CompareOptions& options, const EngineSettings& engine, const Rules& rules);
    ~ResultWalks();
    ResultWalks(const ResultWalks&) = delete;
    ResultWalks& operator=(const ResultWalks&) = delete;

    // Writes the body of `kind` starting at `start` (the start element is never filtered out,
    // only skipped when it is ignored and IncludeIgnoredElements is off).
    void WriteBody(OutputKind kind, XMLNode& start);

private:
    enum class Step : uint8_t {
        Pair,            // pair walk of `node`
        Element,         // element walk of `node`
        Children,        // the walk of `node` and of its following siblings
        Unpaired,        // unpaired-children walk, from the child `node` of the partner on
        EndTag,          // end tag of `node`
        EndAdded,        // "<?end_elements_added?>"
        Report,          // report walk of `node`
        ReportChildren,  // report walk of `node` and of its following siblings
        UniqueList,      // the children of `node` without partner, as empty elements
    };
    enum Flag : uint8_t {
        kFull = 1,
        kNested = 2,
        kInherited = 4,  // below an entire element: no filter
        kWrote = 8,      // unpaired-children walk: some child written already
        kTop = 16,       // report walk: the top element
        kSecond = 32,    // unique list: the children of the partner
    };
    struct Task {
        Step step;
        uint8_t flags;
        XMLNode* node;
        uint32_t ordinal;  // Children: the place of `node` among its siblings
    };

    void Run();
    void Push(Step step, XMLNode* node, uint8_t flags = 0, uint32_t ordinal = 0)
    {
        m_stack.push_back({step, flags, node, ordinal});
    }

    bool Keeps(const XMLNode& element) const;
    bool WillWrite(const XMLNode& element, uint8_t flags) const;
    void PairWalk(XMLNode& element, uint8_t flags);
    void ElementWalk(XMLNode& element, uint8_t flags);
    void WritePartnerComments(const XMLNode& element, const XMLNode& partner);
    void Children(XMLNode& child, uint8_t flags, uint32_t ordinal);
    void UnpairedChildren(XMLNode* child, uint8_t flags);
    void ReportWalk(XMLNode& element, uint8_t flags);
    void UniqueList(const XMLNode& parent, Side side);
    void WriteLine(std::u16string_view text);
    // The element's namespace declarations (" xmlns...=..."), for elements the report writes
    // without their attributes.
    void WriteNamespaceDeclarations(const XMLNode& element);

    XmlWriter& m_out;
    ElementWriter m_element;
    const EngineSettings& m_engine;
    const EntireElementTable& m_entire;
    PairingSettings m_pairing;
    bool m_insertPI;
    bool m_includeIgnored;
    OutputKind m_kind = OutputKind::Differences;
    std::vector<Task> m_stack;
    std::unique_ptr<AttributePair> m_pair;  // large: made once, for the report
    std::u16string m_ownList;
    std::u16string m_partnerList;
};

}  // namespace velmark
