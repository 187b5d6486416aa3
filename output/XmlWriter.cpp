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

}  // namespace

void XmlWriter::WriteEscapedRuns(std::u16string_view text, Markup what, bool inComment)
{
    std::size_t start = 0;
    bool afterHyphen = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::u16string_view replacement = Replacement(text[i], what);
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
        m_out.Write(u"<?xml version=\"1.0\"?>");
    } else {
        std::u16string declaration = u"<?xml version=\"1.0\" encoding=\"";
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
