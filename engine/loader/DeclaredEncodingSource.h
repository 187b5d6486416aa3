#pragma once
// An input source that reads a document, DTD or external entity declared in a code page of the
// system's own table with that page's converter (see DeclaredEncoding).
#include "engine/loader/DeclaredEncoding.h"
#include "engine/loader/DecodingInputStream.h"

#include <xercesc/sax/InputSource.hpp>

#include <memory>

namespace velmark {

// An input whose declared code page is one of the system's table is read by that page's own
// converter and reaches the parser as UTF-16LE; any other input passes through unchanged. The
// encoding is sensed when the parser first asks for the stream or the encoding, whichever
// comes first.
class DeclaredEncodingSource : public xercesc::InputSource {
public:
    // Whether the source deletes the input source it reads.
    enum class Inner { Borrowed, Owned };
    // `inner` is used, and deleted with this source when `Owned`.
    DeclaredEncodingSource(const xercesc::InputSource& inner, Inner ownership);
    ~DeclaredEncodingSource() override;

    xercesc::BinInputStream* makeStream() const override;
    const XMLCh* getEncoding() const override;
    const XMLCh* getPublicId() const override { return m_inner.getPublicId(); }
    const XMLCh* getSystemId() const override { return m_inner.getSystemId(); }

    const DeclaredEncoding& Declared() const { return m_declared; }

private:
    static constexpr std::size_t kHeadBytes = 1024;

    void Sense() const;

    const xercesc::InputSource& m_inner;
    Inner m_ownership;
    mutable bool m_sensed = false;
    mutable DeclaredEncoding m_declared;
    mutable std::unique_ptr<DecodingInputStream> m_ready;
};

}  // namespace velmark
