/*
 * Writes the body of a result document by running tasks from an explicit last-in-first-out stack.
 * WriteBody sets the kind, pushes one seed task, and Run pops and dispatches tasks until the stack
 * is empty. A task may write at once and then push more tasks, so each method pushes what must
 * come last first: end tags and closing instructions before children, and later siblings before
 * earlier ones. The kind set in WriteBody, the stack and the report buffers (m_pair, m_ownList,
 * m_partnerList) are shared by every step of one body.
 */
#include "output/result/ResultWalks.h"

#include "engine/compare/Identity.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/Rules.h"

#include <algorithm>

namespace velmark {

ResultWalks::ResultWalks(XmlWriter& out, const CompareOptions& options, const EngineSettings& engine,
                         const Rules& rules)
    : m_out(out),
      m_element(out, engine, options.InsertPI != 0),
      m_engine(engine),
      m_entire(rules.EntireElements()),
      m_pairing(PairingSettings::From(options, &rules.IgnoreRules())),
      m_insertPI(options.InsertPI != 0),
      m_includeIgnored(options.IncludeIgnoredElements != 0)
{
}

ResultWalks::~ResultWalks() = default;

void ResultWalks::WriteBody(OutputKind kind, XMLNode& start)
{
    // Kept for the whole body, because Keeps, PairWalk, UnpairedChildren and the EndTag step read
    // it while the tasks run.
    m_kind = kind;
    // Starting from an empty stack means no task left from an earlier call runs in this body.
    m_stack.clear();
    switch (kind) {
    case OutputKind::Differences:
    // The start element gets no kNested: the filter never applies to it, and PairWalk writes it
    // once even when its partner differs.
    case OutputKind::Merge: Push(Step::Pair, &start); break;
    case OutputKind::Report: Push(Step::Report, &start, kTop); break;
    // Every other kind starts with an element walk of the whole subtree; whether nested elements
    // are kept is decided by Keeps.
    default: Push(Step::Element, &start, kFull); break;
    }
    Run();
}

void ResultWalks::Run()
{
    while (!m_stack.empty()) {
        // The task is copied before pop_back, because the handler pushes new tasks onto the same
        // vector.
        const Task task = m_stack.back();
        m_stack.pop_back();
        switch (task.step) {
        case Step::Pair: PairWalk(*task.node, task.flags); break;
        case Step::Element: ElementWalk(*task.node, task.flags); break;
        case Step::Children: Children(*task.node, task.flags, task.ordinal); break;
        case Step::Unpaired: UnpairedChildren(task.node, task.flags); break;
        case Step::EndTag: m_element.EndTag(*task.node, m_kind != OutputKind::Report); break;
        case Step::EndAdded: WriteLine(u"<?end_elements_added?>"); break;
        case Step::Report: ReportWalk(*task.node, task.flags); break;
        case Step::ReportChildren:
            // The next sibling is pushed before this one is walked, so its walk runs only after
            // everything this walk pushes, including this element's end tag.
            if (task.node->nextSibling) Push(Step::ReportChildren, task.node->nextSibling);
            // Siblings are walked without kTop, so an identical nested pair writes nothing at all.
            ReportWalk(*task.node, 0);
            break;
        case Step::UniqueList: UniqueList(*task.node, (task.flags & kSecond) != 0 ? Side::Second : Side::First); break;
        }
    }
}

// The filter of the kind for a nested element: whether it is written.
bool ResultWalks::Keeps(const XMLNode& element) const
{
    // An element with children is judged by the marks left about its descendants; a leaf is judged
    // by its own state. Children are written only inside a written parent, so a parent must be
    // kept whenever something below it qualifies.
    const bool hasChildren = element.firstChild != nullptr;
    const ElementState s = StateOf(element, m_engine);
    const uint8_t marks = element.diffFlags;
    switch (m_kind) {
    case OutputKind::Differences: return s != kStateIdentical;
    case OutputKind::Common:
        return hasChildren ? (marks & kDiffIdenticalBelow) != 0 : s == kStateIdentical;
    case OutputKind::Changed:
        // Example: a leaf whose state is unpaired passes Deleted but not Changed, which needs
        // kStateDifferent.
        return s != kStateIdentical && (hasChildren ? (marks & kDiffChanged) != 0 : s == kStateDifferent);
    case OutputKind::Deleted:
        return s != kStateIdentical
            && (hasChildren ? ((marks & kDiffUnmatchedBelow) != 0 || s == kStateUnpaired) : s == kStateUnpaired);
    case OutputKind::DeletedAndChanged:
        return s != kStateIdentical
            && (!hasChildren || (marks & (kDiffUnmatchedBelow | kDiffChanged)) != 0 || s == kStateUnpaired);
    // Merge, Report and the whole-element kind have no filter: every element passes.
    default: return true;
    }
}

// Whether the element walk with these flags writes anything at all.
bool ResultWalks::WillWrite(const XMLNode& element, uint8_t flags) const
{
    if (IsIgnored(element) && !m_includeIgnored) return false;
    // Only nested elements outside an entire element reach the filter of the kind.
    if ((flags & kNested) == 0 || (flags & kInherited) != 0) return true;
    return Keeps(element);
}

void ResultWalks::PairWalk(XMLNode& element, uint8_t flags)
{
    // full writes the subtree as it is, with no pairing below. open clears kFull so the children
    // are paired again and the partner's unpaired children are written after them.
    const uint8_t full = flags | kFull;
    const uint8_t open = flags & ~kFull;
    XMLNode* partner = element.Partner();
    if (m_insertPI) {
        if (!partner) {
            // Nothing around an element that is not written (an ignored one).
            if (!WillWrite(element, full)) return;
            // The opening instruction is written now. EndAdded is pushed before the element, so
            // the closing instruction follows the element's whole subtree.
            WriteLine(u"<?start_elements_added?>");
            Push(Step::EndAdded, &element);
            Push(Step::Element, &element, full);
        } else if (IsIdentical(element, partner, m_engine)) {
            Push(Step::Element, &element, full);
        } else {
            // The partner's attributes go into a comment only when it has some and they changed;
            // the element then gets an open walk.
            if (partner->attrTextLength != 0 && AttributesChanged(element, m_engine))
                m_out.WriteComment(partner->AttrText(), Markup::AttributeText);
            Push(Step::Element, &element, open);
        }
        return;
    }
    // Without InsertPI, an element whose own content equals its partner's differs only below, so
    // it is written once with an open walk.
    if (!partner || IsIdentical(element, partner, m_engine)) {
        Push(Step::Element, &element, full);
    } else if (OwnContentEqual(element, partner, m_engine)) {
        Push(Step::Element, &element, open);
    } else if ((flags & kNested) == 0 && m_kind != OutputKind::Merge) {
        // The start element stands once, or a document would get two document elements: the
        // partner's differing attributes and text go into comments before it.
        WritePartnerComments(element, *partner);
        Push(Step::Element, &element, open);
    } else {
        // Both versions, one after the other; the merged document takes the partner's among
        // the unpaired children of the parent instead.
        if (m_kind != OutputKind::Merge) Push(Step::Element, partner, (flags & kNested) | kFull);
        Push(Step::Element, &element, full);
    }
}

void ResultWalks::WritePartnerComments(const XMLNode& element, const XMLNode& partner)
{
    // Each comment needs both content on the partner's side and a change reported for that part.
    if (partner.attrTextLength != 0 && AttributesChanged(element, m_engine))
        m_out.WriteComment(partner.AttrText(), Markup::AttributeText);
    if (partner.textLength != 0 && TextChanged(element, m_engine))
        m_out.WriteComment(partner.Text(), Markup::Text);
}

void ResultWalks::ElementWalk(XMLNode& element, uint8_t flags)
{
    // A filtered element writes nothing, not even its descendants.
    if (!WillWrite(element, flags)) return;
    const bool full = (flags & kFull) != 0;
    const bool entire = m_entire.Count() != 0 && m_entire.Contains(element);
    m_element.StartTag(element);
    // Only a whole walk may end in an empty tag: an open walk may still have the partner's
    // unpaired children to write inside it.
    if (full && !element.firstChild && element.textLength == 0) {
        m_element.EmptyEnd();
        return;
    }
    m_element.ContentOpening(element);
    // Pushed first, so the end tag is written after the element's own children and after the
    // partner's unpaired children.
    Push(Step::EndTag, &element);
    XMLNode* partner = element.Partner();
    // Pushed before the element's own children, so the partner's unpaired children follow them.
    if (!full && partner && partner->firstChild) Push(Step::Unpaired, partner->firstChild, kNested);
    if (element.firstChild) {
        // An entire element is itself still filtered, but kInherited, once set, passes to every
        // descendant, so nothing below it is filtered.
        const uint8_t inherited = (entire || (flags & kInherited)) ? kInherited : 0;
        Push(Step::Children, element.firstChild, static_cast<uint8_t>((flags & kFull) | kNested | inherited));
    }
}

void ResultWalks::Children(XMLNode& child, uint8_t flags, uint32_t ordinal)
{
    // ordinal starts at 0 for the first child and rises by one per sibling; the element writer
    // gets it with the parent before each child is walked.
    if (child.parent) m_element.RunsBefore(*child.parent, ordinal);
    // Example with children A and B: Children(B, 1) is pushed, then A's task, so A's subtree is
    // finished before B is reached.
    if (child.nextSibling) Push(Step::Children, child.nextSibling, flags, ordinal + 1);
    // A whole walk continues with whole element walks; an open walk pairs each child again.
    Push((flags & kFull) ? Step::Element : Step::Pair, &child, flags);
}

void ResultWalks::UnpairedChildren(XMLNode* child, uint8_t flags)
{
    const uint8_t walk = kFull | kNested;
    // Each task writes at most one child: it finds the next wanted child, pushes the rest, and
    // returns, so that child's subtree is written before the search goes on.
    for (XMLNode* q = child; q; q = q->nextSibling) {
        const XMLNode* partner = q->Partner();
        // In Merge, a child whose partner differs in its own content is wanted too, because
        // PairWalk wrote only the first document's version of that pair.
        const bool wanted = !partner || (m_kind == OutputKind::Merge && !OwnContentEqual(*q, partner, m_engine));
        if (!wanted || !WillWrite(*q, walk)) continue;
        // Without kWrote this child is the first one of the run, so the opening instruction is
        // written once.
        if (m_insertPI && (flags & kWrote) == 0) WriteLine(u"<?start_elements_deleted?>");
        if (q->nextSibling) {
            Push(Step::Unpaired, q->nextSibling, kNested | kWrote);
        } else if (m_insertPI) {
            // After the last child, a task with no node is left to reach the closing instruction
            // below.
            Push(Step::Unpaired, nullptr, kNested | kWrote);
        }
        Push(Step::Element, q, walk);
        return;
    }
    // The closing instruction is written only when a child was written. Without InsertPI no such
    // task is pushed.
    if (m_insertPI && (flags & kWrote) != 0) WriteLine(u"<?end_elements_deleted?>");
}

void ResultWalks::ReportWalk(XMLNode& element, uint8_t flags)
{
    XMLNode* partner = element.Partner();
    // Unpaired children appear instead in their parent's unique lists.
    if (IsIgnored(element) || !partner || IsIdentical(element, partner, m_engine)) {
        // A report without differences still holds a document element, the start element empty.
        if ((flags & kTop) != 0 && !IsIgnored(element)) {
            m_out.Write(u"<");
            m_out.Write(element.NameForm());
            WriteNamespaceDeclarations(element);
            m_element.EmptyEnd();
        }
        return;
    }

    // Cleared for each element, because whether it is empty decides below between the attribute
    // list and the namespace declarations.
    m_ownList.clear();
    if (AttributesChanged(element, m_engine)) {
        // Made on the first changed attributes and reused for every later element.
        if (!m_pair) m_pair = std::make_unique<AttributePair>();
        SplitPair(element, AttributeList::Filled, m_pairing, *m_pair);
        PairAttributes(*m_pair, m_pairing, nullptr);
        m_partnerList.clear();
        // A side marked kIgnoreAttributes contributes no attribute list.
        if ((partner->ignoreFlags & kIgnoreAttributes) == 0) CollectAttributes(m_pair->partner, m_partnerList, Declarations::IfChanged);
        if (!m_partnerList.empty()) m_out.WriteComment(m_partnerList, Markup::AttributeText);
        if ((element.ignoreFlags & kIgnoreAttributes) == 0)
            CollectAttributes(m_pair->own, m_ownList, Declarations::Always);
    }
    m_out.Write(u"<");
    m_out.Write(element.NameForm());
    // The declarations come along so that the report's prefixes stay bound.
    if (m_ownList.empty())
        WriteNamespaceDeclarations(element);
    else
        m_out.WriteEscaped(m_ownList, Markup::AttributeText);

    const bool textChanged = TextChanged(element, m_engine);
    // Text that did not change is not written, so such an element without children ends as an
    // empty tag.
    if (!element.firstChild && (element.textLength == 0 || !textChanged)) {
        m_element.EmptyEnd();
        return;
    }
    WriteLine(u">");
    if (textChanged) {
        if ((partner->ignoreFlags & kIgnoreText) == 0) m_out.WriteComment(partner->Text(), Markup::Text);
        if (element.textLength != 0 && (element.ignoreFlags & kIgnoreText) == 0) {
            m_out.WriteEscaped(element.Text(), Markup::Text);
            m_out.WriteLineEnd();
        }
    }
    // Resulting order: first side's unique list, the children's reports, the partner's unique
    // list, then the end tag.
    Push(Step::EndTag, &element);
    if (!element.firstChild) return;
    UniqueList(element, Side::First);
    Push(Step::UniqueList, partner, kSecond);
    Push(Step::ReportChildren, element.firstChild);
}

void ResultWalks::UniqueList(const XMLNode& parent, Side side)
{
    const bool second = side == Side::Second;
    bool first = true;
    for (const XMLNode* child = parent.firstChild; child; child = child->nextSibling) {
        // Only the first child written brings the heading; an element whose children all have
        // partners writes no heading.
        if (child->Partner() || IsIgnored(*child)) continue;
        if (first) {
            WriteLine(second ? u"<!-- Unique element(s) in second file -->" : u"<!-- Unique element(s) in first file -->");
            first = false;
        }
        m_out.Write(u"<");
        m_out.Write(child->NameForm());
        WriteNamespaceDeclarations(*child);
        WriteLine(u"/>");
    }
}

void ResultWalks::WriteNamespaceDeclarations(const XMLNode& element)
{
    std::u16string_view rest = element.AttrText();
    while (!rest.empty()) {
        // Each item ends at its closing quote and includes it; the last item runs to the end when
        // no closing quote follows.
        size_t end = rest.find(kAttrCloseQuote);
        end = end == std::u16string_view::npos ? rest.size() : end + 1;
        const std::u16string_view item = rest.substr(0, end);
        if (item.starts_with(u"xmlns=") || item.starts_with(u"xmlns:")) {
            m_out.Write(u" ");
            m_out.WriteEscaped(item, Markup::AttributeText);
        }
        // end + 1 also skips the character after the closing quote, so the next item can start
        // with "xmlns"; min keeps this from running past the end.
        rest.remove_prefix(std::min(rest.size(), end + 1));
    }
}

void ResultWalks::WriteLine(std::u16string_view text)
{
    m_out.Write(text);
    m_element.LineEnd();
}

}  // namespace velmark
