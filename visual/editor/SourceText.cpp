/*
 * Works out how a pane's file is encoded and converts its bytes to UTF-16 and back.
 * SourceFormat::Sense picks a code page from the first bytes and the declared encoding name. A
 * SourceDecoder fed with the bytes after the byte-order mark decodes only complete characters;
 * incomplete ones stay in `m_pending` until the next Feed. EncodeSource turns the editor's text
 * (line feeds only) back into bytes, writing the format's line end at each break. SaveSource
 * writes those bytes in place of the file.
 */
#include "visual/editor/SourceText.h"

#include "engine/loader/DeclaredEncoding.h"
#include "platform/ByteSink.h"
#include "platform/CodePages.h"
#include "platform/FileAccess.h"
#include "platform/TextWriter.h"

#include <limits>

namespace velmark {
namespace {

// These code pages are the ones whose characters CompleteLength does not measure byte by byte; it
// cuts their chunks at a '>' or line feed instead.
bool IsMultiBytePage(uint32_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == CodePages::kUtf7;
}

// The Encoding kind for a code page: the two UTF-16 pages, UTF-8, UTF-7 and 0 (no page) map to
// fixed kinds, pages in Encoding::kOemPages to kOem, and anything else to kSingleByte.
uint32_t KindOf(uint32_t codePage)
{
    if (codePage == CodePages::kUtf16LE || codePage == CodePages::kUtf16BE)
        return Encoding::kUtf16;
    if (codePage == CodePages::kUtf8 || codePage == CodePages::kUtf7 || codePage == 0)
        return Encoding::kUtf8;
    for (uint32_t page : Encoding::kOemPages)
        if (page == codePage)
            return Encoding::kOem;
    return Encoding::kSingleByte;
}

}  // namespace

SourceFormat SourceFormat::Sense(std::string_view head, std::u16string_view declaredName)
{
    SourceFormat format;
    Encoding declared = Encoding::FromName(declaredName);
    uint32_t codePage = 0;
    // A byte-order mark decides first and its length is recorded so that reading can skip it.
    // Without a mark, a first byte that is non-zero and a second that is zero is read as
    // little-endian UTF-16 (for example "<\0?\0"), and the reverse as big-endian; markLength stays
    // 0 for those.
    if (head.starts_with("\xFF\xFE")) {
        codePage = CodePages::kUtf16LE, format.markLength = 2;
    } else if (head.starts_with("\xFE\xFF")) {
        codePage = CodePages::kUtf16BE, format.markLength = 2;
    } else if (head.starts_with("\xEF\xBB\xBF")) {
        codePage = CodePages::kUtf8, format.markLength = 3, format.utf8Mark = true;
    } else if (head.size() >= 2 && head[0] != 0 && head[1] == 0) {
        codePage = CodePages::kUtf16LE;
    } else if (head.size() >= 2 && head[0] == 0 && head[1] != 0) {
        codePage = CodePages::kUtf16BE;
    } else {
        // Only when the bytes are not UTF-16 does a declaration in the head count. It beats the
        // name passed in, and that name is used only if it names a supported code page other than
        // UTF-16. Otherwise the default is UTF-8.
        const DeclaredEncoding sensed = DeclaredEncoding::Sense(head);
        if (sensed.DecodedHere()) {
            codePage = sensed.codePage;
            declared = Encoding::FromName(sensed.name);
        } else if (declared.kind != Encoding::kNone && declared.kind != Encoding::kUtf16 &&
                   CodePages::IsSupported(declared.codePage)) {
            codePage = declared.codePage;
        } else {
            codePage = CodePages::kUtf8;
        }
    }
    format.encoding = declared;
    if (format.encoding.codePage != codePage || format.encoding.kind == Encoding::kNone) {
        format.encoding.codePage = codePage;
        format.encoding.kind = KindOf(codePage);
        if (format.encoding.name == u"<none>")
            format.encoding.name = codePage == CodePages::kUtf16LE   ? u"UTF-16LE"
                                   : codePage == CodePages::kUtf16BE ? u"UTF-16BE"
                                                                     : u"UTF-8";
    }
    // Sense does not look at line breaks; the line end is left as none here.
    format.encoding.lineEnd = Encoding::kNoLineEnd;
    return format;
}

// How many bytes of `m_pending` end on a character boundary. The rest waits for the next Feed.
// With `last` every byte counts.
size_t SourceDecoder::CompleteLength(bool last) const
{
    const std::string& in = m_pending;
    if (last)
        return in.size();
    if (m_codePage == CodePages::kUtf16LE || m_codePage == CodePages::kUtf16BE) {
        // UTF-16 is cut to an even length. If the last whole unit is a high surrogate, it is held
        // back too. For example, 5 little-endian bytes with 0xD9 as the fourth byte give 2, since
        // the fourth byte is that unit's high byte.
        size_t length = in.size() & ~size_t(1);
        if (length >= 2) {
            const auto high = static_cast<unsigned char>(m_codePage == CodePages::kUtf16LE ? in[length - 1] : in[length - 2]);
            if (high >= 0xD8 && high <= 0xDB)
                length -= 2;  // a high surrogate waits for its partner
        }
        return length;
    }
    if (m_codePage == CodePages::kUtf8 || m_codePage == 0) {
        // Back over at most three continuation bytes to the lead byte of the last sequence.
        size_t at = in.size();
        for (int back = 0; back < 4 && at > 0; ++back) {
            const auto b = static_cast<unsigned char>(in[at - 1]);
            if ((b & 0xC0) != 0x80) {
                // The lead byte gives the sequence length. For example, a pending tail of E2 82
                // finds lead E2 with need 3 and only 2 bytes present, so the cut falls just before
                // E2.
                const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
                return in.size() - (at - 1) >= need ? in.size() : at - 1;
            }
            --at;
        }
        return in.size();
    }
    if (IsMultiBytePage(m_codePage)) {
        // The chunk is cut just after the last '>' or line feed. With neither present, 0 is
        // returned and Feed decodes nothing yet.
        const size_t last = in.find_last_of(">\n");
        return last == std::string::npos ? 0 : last + 1;
    }
    return in.size();
}

void SourceDecoder::Feed(std::string_view bytes, bool last, std::u16string& out)
{
    m_pending.append(bytes);
    const size_t length = CompleteLength(last);
    if (length == 0)
        return;
    const std::string_view ready(m_pending.data(), length);
    // UTF-16 units are built by hand from byte pairs. In little-endian order the second byte is
    // the high one, so bytes 41 00 give U+0041.
    if (m_codePage == CodePages::kUtf16LE || m_codePage == CodePages::kUtf16BE) {
        const bool swap = m_codePage == CodePages::kUtf16BE;
        const size_t units = ready.size() / 2;
        const size_t base = out.size();
        out.resize(base + units);
        for (size_t i = 0; i < units; ++i) {
            const auto a = static_cast<unsigned char>(ready[2 * i]);
            const auto b = static_cast<unsigned char>(ready[2 * i + 1]);
            out[base + i] = static_cast<char16_t>(swap ? (a << 8 | b) : (b << 8 | a));
        }
        // An odd byte can only be left over when `last` flushed everything. It becomes U+FFFD and
        // counts as invalid.
        if (ready.size() % 2) {
            out += u'\uFFFD';
            ++m_invalid;
        }
    } else {
        const DecodeResult decoded = CodePages::Decode(m_codePage == 0 ? CodePages::kUtf8 : m_codePage, ready);
        out += decoded.text;
        // When the converter does not support the code page, every byte counts as invalid, so
        // Invalid() reports the text as not writable as read.
        m_invalid += decoded.supported ? decoded.invalid : ready.size();
    }
    m_pending.erase(0, length);
}

// Example: "a\r\nb" finds '\r' at 1 followed by '\n', giving kCrLf; a '\r' as the last character
// gives kCr.
uint32_t DetectLineEnd(std::u16string_view text)
{
    const size_t at = text.find_first_of(u"\r\n");
    if (at == std::u16string_view::npos)
        return Encoding::kNoLineEnd;
    if (text[at] == u'\n')
        return Encoding::kLf;
    return at + 1 < text.size() && text[at + 1] == u'\n' ? Encoding::kCrLf : Encoding::kCr;
}

std::string EncodeSource(std::u16string_view text, const SourceFormat& format)
{
    StringSink sink;
    Encoding record = format.encoding;
    TextWriter writer(sink, record);
    if (format.utf8Mark)
        writer.WriteBytes("\xEF\xBB\xBF");
    else
        writer.WriteByteOrderMark();
    // Line breaks: the file's own kind; a file that had none gets line feeds.
    const std::u16string_view lineEnd =
        record.lineEnd == Encoding::kNoLineEnd ? std::u16string_view(u"\n") : Encoding::LineEndText(record.lineEnd);
    size_t from = 0;
    // Splits at each "\n" and writes the line end between pieces. A text ending in "\n" makes one
    // more pass that writes an empty piece and stops; an empty text writes nothing but the mark.
    while (from <= text.size()) {
        const size_t at = text.find(u'\n', from);
        const size_t end = at == std::u16string_view::npos ? text.size() : at;
        writer.Write(text.substr(from, end - from));
        if (at == std::u16string_view::npos)
            break;
        writer.Write(lineEnd);
        from = at + 1;
    }
    return sink.Bytes();
}

IoResult SaveSource(const std::string& path, std::u16string_view text, const SourceFormat& format)
{
    // A non-zero refusal from ReplaceRefusal returns that error without writing anything.
    if (const int refused = ReplaceRefusal(path); refused != 0)
        return IoResult::Failure(refused, path, "cannot write");
    return WriteFileAtomically(path, EncodeSource(text, format));
}

}  // namespace velmark
