/*
 * Wraps an input source and defers sensing its encoding until first needed. Sensing reads up to
 * kHeadBytes and decides the code page. It then keeps a DecodingInputStream that replays those
 * bytes before the rest.
 */
#include "engine/loader/DeclaredEncodingSource.h"

namespace velmark {

DeclaredEncodingSource::DeclaredEncodingSource(const xercesc::InputSource& inner, Inner ownership)
    : m_inner(inner), m_ownership(ownership)
{
    setIssueFatalErrorIfNotFound(inner.getIssueFatalErrorIfNotFound());
}

DeclaredEncodingSource::~DeclaredEncodingSource()
{
    if (m_ownership == Inner::Owned)
        delete &m_inner;
}

xercesc::BinInputStream* DeclaredEncodingSource::makeStream() const
{
    Sense();
    // The stream is handed out once: a later call finds m_sensed set and m_ready empty, and so
    // returns null.
    return m_ready.release();
}

const XMLCh* DeclaredEncodingSource::getEncoding() const
{
    Sense();
    // Decoded input reaches the parser as UTF-16LE, whatever the declaration names.
    return m_declared.DecodedHere() ? u"UTF-16LE" : m_inner.getEncoding();
}

void DeclaredEncodingSource::Sense() const
{
    if (m_sensed)
        return;
    m_sensed = true;
    std::unique_ptr<xercesc::BinInputStream> stream(m_inner.makeStream());
    // Without an inner stream, m_declared keeps code page 0 and makeStream returns null.
    if (!stream)
        return;
    std::string head = DecodingInputStream::ReadHead(*stream, kHeadBytes);
    m_declared = DeclaredEncoding::Sense(head);
    m_ready = std::make_unique<DecodingInputStream>(stream.release(), std::move(head), m_declared.codePage);
}

}  // namespace velmark
