#include "output/XmlWriter.h"

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmark {

namespace {

constexpr char16_t kValueOpen = u'\u08FE';
constexpr char16_t kValueClose = u'\u08FF';

// What replaces `c`, or an empty view when it is written as it is.
std::u16string_view Replacement(char16_t c, Markup what)
{
    switch (c) {
    case u'"': return u"&quot;";
    case u'&': return u"&amp;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case kValueOpen:
    case kValueClose: return what == Markup::AttributeText ? u"\"" : u"";
    default: return {};
    }
}

constexpr bool IsRestrictedControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

constexpr bool IsRestrictedC1(char16_t c)
{
    return (c >= 0x7F && c <= 0x9F) && c != 0x85;
}

// "&#xN;" for `c` in `buffer`.
std::u16string_view CharReference(char16_t c, char16_t (&buffer)[8])
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::size_t n = 0;
    buffer[n++] = u'&';
    buffer[n++] = u'#';
    buffer[n++] = u'x';
    if (c >= 0x10) buffer[n++] = kDigits[(c >> 4) & 0xF];
    buffer[n++] = kDigits[c & 0xF];
    buffer[n++] = u';';
    return std::u16string_view(buffer, n);
}

}  // namespace

bool NeedsVersion11(std::u16string_view text)
{
    const char16_t* units = text.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight units at a time: any unit below U+0020 other than tab, line feed and carriage return.
    const __m128i limit = _mm_set1_epi16(0x1F);
    const __m128i zero = _mm_setzero_si128();
    const __m128i tab = _mm_set1_epi16(u'\t');
    const __m128i lineFeed = _mm_set1_epi16(u'\n');
    const __m128i carriageReturn = _mm_set1_epi16(u'\r');
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, limit), zero);
        const __m128i allowed = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, tab), _mm_cmpeq_epi16(v, lineFeed)),
                                             _mm_cmpeq_epi16(v, carriageReturn));
        if (_mm_movemask_epi8(_mm_andnot_si128(allowed, control)) != 0) return true;
    }
#endif
    for (; i < text.size(); ++i) {
        if (units[i] < 0x20 && IsRestrictedControl(units[i])) return true;
    }
    return false;
}

namespace {

// How an ASCII unit is written in element or attribute text: as it is (0), replaced (1: the four
// escaped characters and the control characters other than tab, line feed and carriage return),
// or replaced only in a version 1.1 document (2: U+007F).
constexpr std::array<uint8_t, 0x80> kAsciiClass = [] {
    std::array<uint8_t, 0x80> special{};
    for (char16_t c = 0; c < 0x20; ++c) special[c] = IsRestrictedControl(c) ? 1 : 0;
    special[u'"'] = special[u'&'] = special[u'<'] = special[u'>'] = 1;
    special[0x7F] = 2;
    return special;
}();

}  // namespace

void XmlWriter::WriteEscapedRuns(std::u16string_view text, Markup what, bool inComment)
{
    std::size_t start = 0;
    bool afterHyphen = false;
    char16_t reference[8];
    // Units at or above this one are ordinary unless they are in the C1 range (version 1.1) or
    // the markers.
    const uint8_t asciiLimit = m_version11 ? 2 : 1;
    const char16_t* const units = text.data();
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = units[i];
        // Runs of ordinary characters go out in one piece.
        if (!inComment) {
            if (c < 0x80) {
                if (kAsciiClass[c] == 0 || kAsciiClass[c] > asciiLimit) continue;
            } else if (c != kValueOpen && c != kValueClose && !(m_version11 && IsRestrictedC1(c))) {
                continue;
            }
        }
        std::u16string_view replacement = Replacement(c, what);
        if (IsRestrictedControl(c) || (m_version11 && IsRestrictedC1(c)))
            replacement = CharReference(c, reference);
        if (inComment && c == u'-') {
            // "--" may not stand inside a comment.
            if (afterHyphen) replacement = u"&#x2D;";
            afterHyphen = !afterHyphen;
        } else {
            afterHyphen = false;
        }
        if (replacement.empty()) continue;
        m_out.Write(text.substr(start, i - start));
        m_out.Write(replacement);
        start = i + 1;
    }
    m_out.Write(text.substr(start));
}

void XmlWriter::WriteEscaped(std::u16string_view text, Markup what)
{
    WriteEscapedRuns(text, what, false);
}

void XmlWriter::WriteComment(std::u16string_view text, Markup what)
{
    m_out.Write(u"<!-- ");
    WriteEscapedRuns(text, what, true);
    m_out.Write(u" -->");
    m_out.WriteLineEnd();
}

void XmlWriter::WriteDeclaration()
{
    const Encoding& record = m_out.Record();
    if (record.kind == Encoding::kNone) {
        m_out.Write(m_version11 ? u"<?xml version=\"1.1\"?>" : u"<?xml version=\"1.0\"?>");
    } else {
        std::u16string declaration = m_version11 ? u"<?xml version=\"1.1\" encoding=\""
                                                 : u"<?xml version=\"1.0\" encoding=\"";
        declaration += record.name;
        declaration += u"\"?>";
        m_out.Write(declaration);
    }
    m_out.WriteLineEnd();
}

std::u16string XmlWriter::BuildDoctype(std::u16string_view name, std::u16string_view publicId,
                                       std::u16string_view systemId)
{
    if (name.empty() || (publicId.empty() && systemId.empty())) return {};
    // A system literal may hold either quotation mark, but not the one that encloses it.
    const char16_t quote = systemId.find(u'"') == std::u16string_view::npos ? u'"' : u'\'';
    std::u16string doctype = u"<!DOCTYPE ";
    doctype += name;
    if (!publicId.empty()) {
        doctype += u" PUBLIC \"";
        doctype += publicId;
        doctype += u"\" ";
    } else {
        doctype += u" SYSTEM ";
    }
    doctype += quote;
    doctype += systemId;
    doctype += quote;
    doctype += u'>';
    return doctype;
}

}  // namespace velmark
