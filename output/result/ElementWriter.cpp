/*
 * Judges how a compared element stands against its partner and writes its tags and text through
 * the XmlWriter. The state functions compare hashes and weights in the engine's comparison mode.
 * ElementWriter keeps one piece of state, m_inline: ContentOpening raises it when it opens a mixed
 * element, EndTag lowers it when it closes one, and LineEnd writes nothing while it is above zero.
 */
#include "output/result/ElementWriter.h"

#include "engine/compare/Identity.h"
#include "engine/model/MixedRuns.h"

#include <cstdint>

namespace velmark {

bool AttributesChanged(const XMLNode& element, const EngineSettings& engine)
{
    const XMLNode* partner = element.Partner();
    if (!partner || engine.ignoreAttributes) return false;
    // Hashes alone are not enough: a pair with equal hashes but different weights still counts as
    // changed.
    return element.AttrHash(engine.mode) != partner->AttrHash(engine.mode) || element.attrWeight != partner->attrWeight;
}

bool TextChanged(const XMLNode& element, const EngineSettings& engine)
{
    const XMLNode* partner = element.Partner();
    if (!partner || engine.ignoreValues) return false;
    return element.TextHash(engine.mode) != partner->TextHash(engine.mode) || element.textWeight != partner->textWeight;
}

ElementState StateOf(const XMLNode& element, const EngineSettings& engine)
{
    const XMLNode* partner = element.Partner();
    // An ignored element counts as unpaired even when it has a partner.
    if (IsIgnored(element) || !partner) return kStateUnpaired;
    return IsIdentical(element, partner, engine) ? kStateIdentical : kStateDifferent;
}

void ElementWriter::StartTag(const XMLNode& element)
{
    m_out.Write(u"<");
    m_out.Write(element.NameForm());
    // Without attribute text no blank follows the name, so the tag reads "<a" and not "<a ".
    if (element.attrTextLength == 0) return;
    m_out.Write(u" ");
    m_out.WriteEscaped(element.AttrText(), Markup::AttributeText);
}

void ElementWriter::EmptyEnd()
{
    m_out.Write(u"/>");
    LineEnd();
}

void ElementWriter::LineEnd()
{
    if (m_inline == 0) m_out.WriteLineEnd();
}

void ElementWriter::ContentOpening(const XMLNode& element)
{
    m_out.Write(u">");
    const XMLNode* partner = element.Partner();
    const bool mixed = element.firstChild && !MixedRuns(element).Empty();
    // The partner's old text goes before the element's own text, and only when the partner has
    // text. Inside a mixed element no line ends are added, since they would become content.
    if (m_insertPI && partner && partner->textLength != 0 && TextChanged(element, m_engine)) {
        m_out.Write(u"<?start_value_changed?>");
        if (!mixed) LineEnd();
        m_out.WriteEscaped(partner->Text(), Markup::Text);
        m_out.Write(u"<?end_value_changed?>");
        if (!mixed) LineEnd();
    }
    if (mixed) {
        // m_inline is raised before the runs are written, so that no line end is written anywhere
        // inside the element; WriteRuns(…, 0, 0) writes the runs that stood before the first
        // child.
        ++m_inline;
        WriteRuns(element, 0, 0);
        return;
    }
    m_out.WriteEscaped(element.Text(), Markup::Text);
    if (element.firstChild) LineEnd();
}

void ElementWriter::EndTag(const XMLNode& element, bool withRuns)
{
    const bool mixed = withRuns && element.firstChild && !MixedRuns(element).Empty();
    // Places childCount up to UINT32_MAX cover every run after the last child.
    if (mixed) WriteRuns(element, element.childCount, UINT32_MAX);
    m_out.Write(u"</");
    m_out.Write(element.NameForm());
    m_out.Write(u">");
    // m_inline is lowered before LineEnd, so the outermost mixed element still ends its line. For
    // example, with one mixed element open, m_inline goes from 1 to 0 and the line end is written.
    if (mixed && m_inline) --m_inline;
    LineEnd();
}

void ElementWriter::RunsBefore(const XMLNode& parent, uint32_t ordinal)
{
    // The runs before the first child went out with the content opening, those after the last
    // with the end tag.
    if (ordinal != 0 && ordinal < parent.childCount && parent.TextRunBlock()) WriteRuns(parent, ordinal, ordinal);
}

void ElementWriter::WriteRuns(const XMLNode& element, uint32_t from, uint32_t to)
{
    MixedRuns(element).ForEach([&](const TextRun& run) {
        // Both bounds are inclusive, so from == to selects the runs of a single place.
        if (run.before < from || run.before > to) return;
        m_out.WriteEscaped(run.lead, Markup::Text);
        m_out.WriteEscaped(run.piece, Markup::Text);
        m_out.WriteEscaped(run.trail, Markup::Text);
    });
}

}  // namespace velmark
