#include "platform/TextWriter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmark {

namespace {

// A buffered writer hands its bytes on once they fill this much.
constexpr std::size_t kBufferedBytes = 256 * 1024;
// Texts up to this length take the short way into the buffer.
constexpr std::size_t kShortText = 32;

// Copies units below 0x80 of `text` as bytes into `target`, at most `room` of them, up to the
// first other unit; returns how many were copied.
std::size_t CopyAsciiUnits(const char16_t* text, std::size_t room, char* target)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    for (; k + 8 <= room; k += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + k));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(target + k), _mm_packus_epi16(units, units));
    }
#endif
    for (; k < room && text[k] < 0x80; ++k) target[k] = static_cast<char>(text[k]);
    return k;
}

}  // namespace

TextWriter::TextWriter(ByteSink& sink, const Encoding& record) : m_sink(sink)
{
    SetRecord(record);
}

TextWriter::~TextWriter()
{
    Flush();
}

void TextWriter::SetRecord(const Encoding& record)
{
    // Bytes already converted go out as they are, even when the new record stops the writer.
    Flush();
    m_record = record;
    m_lineEnd = Encoding::LineEndText(record.lineEnd);
    // Opening a converter costs more than most texts: keep it while the code page stays.
    if (!m_encoder || m_encoder->CodePage() != record.codePage)
        m_encoder = std::make_unique<CodePages::Encoder>(record.codePage);
    if (!m_encoder->Supported()) m_ok = false;
    m_utf8 = m_encoder->IsUtf8();
}

void TextWriter::SetBuffered(bool on)
{
    Flush();
    m_buffered = on;
    if (on && !m_buffer) {
        m_buffer = std::make_unique_for_overwrite<char[]>(kBufferedBytes);
        m_capacity = kBufferedBytes;
    }
}

bool TextWriter::Flush()
{
    if (m_used != 0 && m_ok) m_ok = m_sink.Write(std::string_view(m_buffer.get(), m_used));
    m_used = 0;
    return m_ok;
}

std::span<char> TextWriter::Room()
{
    if (m_used == m_capacity) Flush();
    if (!m_ok || !m_buffer) return {};
    return {m_buffer.get() + m_used, m_capacity - m_used};
}

void TextWriter::Put(std::string_view bytes)
{
    while (!bytes.empty() && m_ok) {
        if (m_used == m_capacity && !Flush()) return;
        const std::size_t n = std::min(bytes.size(), m_capacity - m_used);
        std::memcpy(m_buffer.get() + m_used, bytes.data(), n);
        m_used += n;
        bytes.remove_prefix(n);
    }
}

std::u16string_view TextWriter::PutAscii(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (m_used == m_capacity && !Flush()) return {};
        const std::size_t room = std::min(m_capacity - m_used, text.size() - i);
        const std::size_t copied = CopyAsciiUnits(text.data() + i, room, m_buffer.get() + m_used);
        m_used += copied;
        i += copied;
        if (copied < room) break;
    }
    return text.substr(i);
}

void TextWriter::Write(std::u16string_view text)
{
    if (text.empty() || !m_ok) return;
    // Plain ASCII goes straight into the buffer; the converter takes the rest from the first
    // other unit on.
    if (m_buffered && m_utf8) {
        // Names and markup are short: copied without a test per unit, kept when all were ASCII.
        if (text.size() <= kShortText && m_capacity - m_used >= kShortText) {
            char* const target = m_buffer.get() + m_used;
            char16_t seen = 0;
            for (std::size_t k = 0; k < text.size(); ++k) {
                seen |= text[k];
                target[k] = static_cast<char>(text[k]);
            }
            if (seen < 0x80) {
                m_used += text.size();
                return;
            }
        }
        text = PutAscii(text);
    }
    if (text.empty() || !m_ok) return;
    m_converted.clear();
    m_unmappable += m_encoder->Append(text, m_converted, Unmappable::Reference);
    WriteBytes(m_converted);
}

void TextWriter::WriteLineEnd()
{
    Write(m_lineEnd);
}

void TextWriter::WriteByteOrderMark()
{
    if (m_record.kind != Encoding::kUtf16) return;
    WriteBytes(m_record.codePage == CodePages::kUtf16BE ? std::string_view("\xFE\xFF") : std::string_view("\xFF\xFE"));
}

void TextWriter::WriteBytes(std::string_view bytes)
{
    if (bytes.empty() || !m_ok) return;
    // Unbuffered, each call's bytes reach the sink in one piece.
    if (m_buffered)
        Put(bytes);
    else
        m_ok = m_sink.Write(bytes);
}

}  // namespace velmark
