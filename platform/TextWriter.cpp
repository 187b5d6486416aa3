#include "platform/TextWriter.h"

namespace velmark {

TextWriter::TextWriter(ByteSink& sink, const Encoding& record) : m_sink(sink)
{
    SetRecord(record);
}

TextWriter::~TextWriter() = default;

void TextWriter::SetRecord(const Encoding& record)
{
    m_record = record;
    // Opening a converter costs more than most texts: keep it while the code page stays.
    if (!m_encoder || m_encoder->CodePage() != record.codePage)
        m_encoder = std::make_unique<CodePages::Encoder>(record.codePage);
    if (!m_encoder->Supported()) m_ok = false;
}

void TextWriter::Write(std::u16string_view text)
{
    if (text.empty() || !m_ok) return;
    m_bytes.clear();
    m_unmappable += m_encoder->Append(text, m_bytes, Unmappable::Reference);
    WriteBytes(m_bytes);
}

void TextWriter::WriteLineEnd()
{
    Write(Encoding::LineEndText(m_record.lineEnd));
}

void TextWriter::WriteByteOrderMark()
{
    if (m_record.kind != Encoding::kUtf16) return;
    WriteBytes(m_record.codePage == CodePages::kUtf16BE ? std::string_view("\xFE\xFF") : std::string_view("\xFF\xFE"));
}

void TextWriter::WriteBytes(std::string_view bytes)
{
    if (bytes.empty() || !m_ok) return;
    m_ok = m_sink.Write(bytes);
}

}  // namespace velmark
