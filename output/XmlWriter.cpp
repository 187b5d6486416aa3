#include "output/XmlWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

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

namespace {

// How an ASCII unit is written in element or attribute text: as it is (0), replaced (1: the four
// escaped characters, carriage return and the control characters other than tab and line feed),
// replaced only in a version 1.1 document (2: U+007F), or replaced only in attribute text (3: tab
// and line feed, which a parser would read back as spaces there).
constexpr uint8_t kReplaced = 1;
constexpr uint8_t kReplacedIn11 = 2;
constexpr uint8_t kReplacedInAttributes = 3;
constexpr std::array<uint8_t, 0x80> kAsciiClass = [] {
    std::array<uint8_t, 0x80> special{};
    for (char16_t c = 0; c < 0x20; ++c) special[c] = IsRestrictedControl(c) ? kReplaced : 0;
    special[u'"'] = special[u'&'] = special[u'<'] = special[u'>'] = special[u'\r'] = kReplaced;
    special[u'\t'] = special[u'\n'] = kReplacedInAttributes;
    special[0x7F] = kReplacedIn11;
    return special;
}();

// Tab, line feed and carriage return as references: read back as themselves, not as spaces.
std::u16string_view LineCharReference(char16_t c)
{
    switch (c) {
    case u'\t': return u"&#9;";
    case u'\n': return u"&#xA;";
    default: return u"&#xD;";
    }
}

// Line ends of a version 1.1 document that its parser would read as line feeds.
constexpr bool IsVersion11LineEnd(char16_t c) { return c == 0x85 || c == 0x2028; }

}  // namespace

std::size_t XmlWriter::PutPlainAscii(std::u16string_view text, Markup what)
{
    const bool attribute = what == Markup::AttributeText;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::span<char> room = m_out.Room();
        if (room.empty()) return text.size();  // the writer stopped: nothing more is written
        const std::size_t n = std::min(room.size(), text.size() - i);
        const char16_t* const units = text.data() + i;
        char* const target = room.data();
        std::size_t k = 0;
#if defined(__SSE2__)
        // Eight units at a time while none is above U+007E, a control character other than tab
        // and line feed (in attribute text any control character), or one of " & < >.
        const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i controlLimit = _mm_set1_epi16(0x1F);
        const __m128i delete_ = _mm_set1_epi16(0x7F);
        for (; k + 8 <= n; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + k));
            __m128i stop = _mm_cmpeq_epi16(_mm_and_si128(v, high), zero);
            stop = _mm_andnot_si128(stop, _mm_set1_epi16(-1));
            const __m128i control = _mm_cmpeq_epi16(_mm_subs_epu16(v, controlLimit), zero);
            const __m128i allowed = attribute ? _mm_setzero_si128()
                                              : _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'\t')),
                                                             _mm_cmpeq_epi16(v, _mm_set1_epi16(u'\n')));
            stop = _mm_or_si128(stop, _mm_andnot_si128(allowed, control));
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'"')),
                                                   _mm_cmpeq_epi16(v, _mm_set1_epi16(u'&'))));
            stop = _mm_or_si128(stop, _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(u'<')),
                                                   _mm_cmpeq_epi16(v, _mm_set1_epi16(u'>'))));
            stop = _mm_or_si128(stop, _mm_cmpeq_epi16(v, delete_));
            if (_mm_movemask_epi8(stop) != 0) break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(target + k), _mm_packus_epi16(v, v));
        }
#endif
        for (; k < n && units[k] < 0x80
               && (kAsciiClass[units[k]] == 0 || (!attribute && kAsciiClass[units[k]] == kReplacedInAttributes));
             ++k)
            target[k] = static_cast<char>(units[k]);
        m_out.Took(k);
        i += k;
        if (k < n) break;
    }
    return i;
}

void XmlWriter::WriteEscapedRuns(std::u16string_view text, Markup what, Within within)
{
    const bool inComment = within == Within::Comment;
    // Where plain ASCII is its own bytes, runs of it go straight into the writer's buffer.
    const bool direct = !inComment && m_out.AsciiIsBytes();
    std::size_t start = 0;
    bool afterHyphen = false;
    char16_t reference[8];
    // Which classes of ASCII units are replaced here (see kAsciiClass).
    const bool attribute = what == Markup::AttributeText;
    auto replaced = [&](uint8_t k) {
        return k == kReplaced || (k == kReplacedIn11 && m_version11) || (k == kReplacedInAttributes && attribute);
    };
    const char16_t* const units = text.data();
    const std::size_t size = text.size();
    std::size_t i = 0;
    for (;;) {
        if (direct && i == start) start = i += PutPlainAscii(text.substr(i), what);
        if (i >= size) break;
        const char16_t c = units[i];
        // Runs of ordinary characters go out in one piece.
        if (!inComment) {
            if (c < 0x80) {
                if (!replaced(kAsciiClass[c])) {
                    ++i;
                    continue;
                }
            } else if (c != kValueOpen && c != kValueClose
                       && !(m_version11 && (IsRestrictedC1(c) || IsVersion11LineEnd(c)))) {
                ++i;
                // The run so far goes to the converter, never between the halves of a pair.
                if (direct && !(c >= 0xD800 && c <= 0xDBFF)) {
                    m_out.Write(text.substr(start, i - start));
                    start = i;
                }
                continue;
            }
        }
        std::u16string_view replacement = Replacement(c, what);
        if (IsRestrictedControl(c) || (m_version11 && IsRestrictedC1(c)))
            replacement = CharReference(c, reference);
        else if (!inComment && (c == u'\r' || (attribute && (c == u'\t' || c == u'\n'))))
            replacement = LineCharReference(c);
        else if (!inComment && m_version11 && IsVersion11LineEnd(c))
            replacement = c == 0x85 ? u"&#x85;" : u"&#x2028;";
        if (inComment && c == u'-') {
            // "--" may not stand inside a comment.
            if (afterHyphen) replacement = u"&#x2D;";
            afterHyphen = !afterHyphen;
        } else {
            afterHyphen = false;
        }
        ++i;
        if (replacement.empty()) continue;
        m_out.Write(text.substr(start, i - 1 - start));
        m_out.Write(replacement);
        start = i;
    }
    m_out.Write(text.substr(start));
}

void XmlWriter::WriteEscaped(std::u16string_view text, Markup what)
{
    WriteEscapedRuns(text, what, Within::Content);
}

void XmlWriter::WriteComment(std::u16string_view text, Markup what)
{
    m_out.Write(u"<!-- ");
    WriteEscapedRuns(text, what, Within::Comment);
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
