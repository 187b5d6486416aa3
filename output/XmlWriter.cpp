#include "output/XmlWriter.h"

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

bool IsRestrictedControl(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
}

bool IsRestrictedC1(char16_t c)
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
    for (const char16_t c : text) {
        if (c < 0x20 && IsRestrictedControl(c)) return true;
    }
    return false;
}

void XmlWriter::WriteEscapedRuns(std::u16string_view text, Markup what, bool inComment)
{
    std::size_t start = 0;
    bool afterHyphen = false;
    char16_t reference[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        std::u16string_view replacement = Replacement(c, what);
        if (IsRestrictedControl(c) || (m_version11 && IsRestrictedC1(c)))
            replacement = CharReference(c, reference);
        if (inComment && text[i] == u'-') {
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
