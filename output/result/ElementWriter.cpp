#include "output/result/ElementWriter.h"

#include "engine/compare/Identity.h"

namespace velmark {

bool AttributesChanged(const XMLNode& element, const EngineSettings& engine)
{
    const XMLNode* partner = element.Partner();
    if (!partner || engine.ignoreAttributes) return false;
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
    if (IsIgnored(element) || !partner) return kStateUnpaired;
    return IsIdentical(element, partner, engine) ? kStateIdentical : kStateDifferent;
}

void ElementWriter::StartTag(const XMLNode& element)
{
    m_out.Write(u"<");
    m_out.Write(element.NameForm());
    if (element.attrTextLength == 0) return;
    m_out.Write(u" ");
    m_out.WriteEscaped(element.AttrText(), Markup::AttributeText);
}

void ElementWriter::EmptyEnd()
{
    m_out.Write(u"/>");
    m_out.WriteLineEnd();
}

void ElementWriter::ContentOpening(const XMLNode& element)
{
    m_out.Write(u">");
    const XMLNode* partner = element.Partner();
    if (m_insertPI && partner && partner->textLength != 0 && TextChanged(element, m_engine)) {
        m_out.Write(u"<?start_value_changed?>");
        m_out.WriteLineEnd();
        m_out.WriteEscaped(partner->Text(), Markup::Text);
        m_out.Write(u"<?end_value_changed?>");
        m_out.WriteLineEnd();
    }
    m_out.WriteEscaped(element.Text(), Markup::Text);
    if (element.firstChild) m_out.WriteLineEnd();
}

void ElementWriter::EndTag(const XMLNode& element)
{
    m_out.Write(u"</");
    m_out.Write(element.NameForm());
    m_out.Write(u">");
    m_out.WriteLineEnd();
}

}  // namespace velmark
