#pragma once
// A parser input stream that reads another stream in a code page of the system's table and
// hands the parser UTF-16LE, chunk by chunk, so large documents stay streaming. Bytes that name
// no character of the page become U+FFFD. With code page 0 the bytes pass through unchanged.
// Both forms first replay the bytes already read to sense the encoding.

#include <xercesc/util/BinInputStream.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace velmark {

class DecodingInputStream : public xercesc::BinInputStream {
public:
    // Takes ownership of `inner`; `head` holds the bytes already read from it.
    DecodingInputStream(xercesc::BinInputStream* inner, std::string head, std::uint32_t codePage);
    ~DecodingInputStream() override;

    // Reads up to `size` bytes from a stream, fewer only at its end.
    static std::string ReadHead(xercesc::BinInputStream& stream, std::size_t size);

    XMLFilePos curPos() const override { return m_position; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override;
    const XMLCh* getContentType() const override { return nullptr; }

private:
    // Reads more input and converts every complete character of it into m_out.
    bool Refill();
    // How many leading bytes of m_in can be decoded without splitting a character.
    std::size_t SafeLength(bool atEnd) const;

    std::unique_ptr<xercesc::BinInputStream> m_inner;
    std::uint32_t m_codePage;
    std::string m_in;   // read but not yet converted
    std::string m_out;  // converted, not yet handed out
    std::size_t m_outAt = 0;
    bool m_innerDone = false;
    XMLFilePos m_position = 0;
};

}  // namespace velmark
