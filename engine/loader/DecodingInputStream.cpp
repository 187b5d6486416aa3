/*
 * Streams another input to the parser. With a code page it collects bytes in m_in and decodes the
 * longest prefix that splits no character into UTF-16LE in m_out, then hands out m_out until it is
 * used up. With code page 0 it first replays the sensed head bytes and then reads the inner stream
 * straight into the parser's buffer. m_position counts the bytes handed out.
 */
#include "engine/loader/DecodingInputStream.h"

#include "platform/CodePages.h"

#include <algorithm>
#include <cstring>

namespace velmark {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Pages whose characters take more than one byte. In each of them '>' and a line feed are
// single characters that never occur inside another one, so a chunk may end after them.
bool IsMultiByte(std::uint32_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
           codePage == CodePages::kUtf7;
}

}  // namespace

DecodingInputStream::DecodingInputStream(xercesc::BinInputStream* inner, std::string head, std::uint32_t codePage)
    : m_inner(inner), m_codePage(codePage), m_in(std::move(head))
{
}

DecodingInputStream::~DecodingInputStream() = default;

std::string DecodingInputStream::ReadHead(xercesc::BinInputStream& stream, std::size_t size)
{
    std::string head(size, '\0');
    std::size_t used = 0;
    while (used < size) {
        const XMLSize_t got = stream.readBytes(reinterpret_cast<XMLByte*>(head.data() + used), size - used);
        if (got == 0)
            break;
        used += got;
    }
    head.resize(used);
    return head;
}

std::size_t DecodingInputStream::SafeLength(bool atEnd) const
{
    // At the end everything is decoded, even a trailing partial character.
    if (atEnd || m_codePage == 0)
        return m_in.size();
    if (m_codePage == CodePages::kUtf16LE || m_codePage == CodePages::kUtf16BE) {
        // Only whole 2-byte units count: 7 buffered bytes give 6.
        std::size_t length = m_in.size() & ~std::size_t(1);
        // A high surrogate waits for its partner.
        if (length >= 2) {
            // A unit's high byte is second in little-endian order. The bytes 3D D8 end on 0xD8, so
            // that unit waits.
            const unsigned char high = static_cast<unsigned char>(
                m_codePage == CodePages::kUtf16LE ? m_in[length - 1] : m_in[length - 2]);
            if (high >= 0xD8 && high <= 0xDB)
                length -= 2;
        }
        return length;
    }
    if (!IsMultiByte(m_codePage))
        return m_in.size();
    // Cuts right after the last '>' or line feed, or decodes nothing if neither occurs.
    const std::size_t last = m_in.find_last_of(">\n");
    return last == std::string::npos ? 0 : last + 1;
}

bool DecodingInputStream::Refill()
{
    // The loop repeats until m_out holds unread bytes or the input is exhausted.
    while (m_outAt >= m_out.size()) {
        m_out.clear();
        m_outAt = 0;
        // Reading only while m_in is under one chunk keeps the buffer bounded as long as safe ends
        // keep appearing.
        if (!m_innerDone && m_in.size() < kChunk) {
            const std::size_t used = m_in.size();
            m_in.resize(used + kChunk);
            const XMLSize_t got = m_inner->readBytes(reinterpret_cast<XMLByte*>(m_in.data() + used), kChunk);
            m_in.resize(used + got);
            m_innerDone = got == 0;
        }
        const std::size_t length = SafeLength(m_innerDone);
        if (length == 0) {
            if (m_innerDone)
                return false;
            // The read at the loop top is skipped once m_in reaches kChunk, so it has to happen
            // here, or the loop would spin without progress.
            if (m_in.size() >= kChunk) {
                // No safe end in the whole buffer yet: read on (m_in grows until one shows).
                const std::size_t used = m_in.size();
                m_in.resize(used + kChunk);
                const XMLSize_t got = m_inner->readBytes(reinterpret_cast<XMLByte*>(m_in.data() + used), kChunk);
                m_in.resize(used + got);
                m_innerDone = got == 0;
            }
            continue;
        }
        if (m_codePage == 0) {
            m_out.assign(m_in, 0, length);
        } else {
            const DecodeResult decoded = CodePages::Decode(m_codePage, std::string_view(m_in).substr(0, length));
            // Each UTF-16 unit is written low byte first, so U+00E9 becomes E9 00.
            m_out.resize(decoded.text.size() * 2);
            for (std::size_t i = 0; i < decoded.text.size(); ++i) {
                m_out[2 * i] = static_cast<char>(decoded.text[i] & 0xFF);
                m_out[2 * i + 1] = static_cast<char>(decoded.text[i] >> 8);
            }
        }
        // Drops the decoded bytes and keeps the unfinished tail for the next round.
        m_in.erase(0, length);
    }
    return true;
}

XMLSize_t DecodingInputStream::readBytes(XMLByte* const toFill, const XMLSize_t maxToRead)
{
    if (maxToRead == 0)
        return 0;
    if (m_codePage == 0) {
        // Nothing to convert: the bytes read ahead go first, then the inner stream reads straight
        // into the parser's buffer.
        XMLSize_t count = 0;
        if (!m_in.empty()) {
            count = std::min<std::size_t>(maxToRead, m_in.size());
            std::memcpy(toFill, m_in.data(), count);
            m_in.erase(0, count);
        } else if (!m_innerDone) {
            // At the end of the inner stream, count is 0, which the parser takes as the end of the
            // input.
            count = m_inner->readBytes(toFill, maxToRead);
            m_innerDone = count == 0;
        }
        m_position += count;
        return count;
    }
    if (!Refill())
        return 0;
    const std::size_t count = std::min<std::size_t>(maxToRead, m_out.size() - m_outAt);
    std::memcpy(toFill, m_out.data() + m_outAt, count);
    m_outAt += count;
    m_position += count;
    return count;
}

}  // namespace velmark
