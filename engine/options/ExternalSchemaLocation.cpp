/*
 * Parses the configured schema location into a path, the offset of its last name and kind bits,
 * then uses them to redirect parser lookups. Lookup counts its calls, so a file location serves
 * itself only on the first lookup. Get and RestartDocument set that count back to zero; either
 * must run between documents so the next document starts with the file again.
 */
#include "engine/options/ExternalSchemaLocation.h"

#include "platform/Url.h"

namespace velmark {
namespace {

// Lowers ASCII letters only, and only on the text side, so callers must pass a lower-case prefix.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != prefix[i])
            return false;
    return true;
}

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

void ExternalSchemaLocation::Parse(std::u16string_view text)
{
    m_path.clear();
    m_namePos = 0;
    m_kind = 0;
    m_useCount = 0;

    size_t start = 0;
    while (start < text.size() && text[start] <= u' ')
        ++start;
    // The text is cut to kMaxLength after the leading blanks are skipped, so blanks do not use up
    // the allowance.
    text = text.substr(start);
    if (text.size() > kMaxLength)
        text = text.substr(0, kMaxLength);

    if (IsNetworkUrl(text))
        m_kind |= IsUrl;
    size_t endNonBlank = 0;
    size_t afterDot = std::u16string_view::npos;
    size_t afterSep = 0;
    char16_t separator = 0;
    // A single scan records the end of the last non-blank unit, the position after the last dot
    // and the position after the last separator.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c > u' ')
            endNonBlank = i + 1;
        if (c == u'.')
            afterDot = i + 1;
        if (IsSeparator(c)) {
            afterSep = i + 1;
            separator = c;
        }
    }
    if (endNonBlank == 0)
        return;
    m_path.assign(text.substr(0, endNonBlank));
    if (afterSep > endNonBlank)
        afterSep = endNonBlank;
    m_namePos = afterSep;

    // A file needs a dot after the last separator. "C:\s\main.XSD" becomes IsFile|IsXsd with
    // m_namePos on "main.XSD", while "C:\s.d\x" is a folder and becomes "C:\s.d\x\".
    if (afterDot != std::u16string_view::npos && afterDot > afterSep && afterDot <= endNonBlank) {
        m_kind |= IsFile;
        if (StartsWithNoCase(std::u16string_view(m_path).substr(afterDot), u"xsd"))
            m_kind |= IsXsd;
        return;
    }
    m_kind |= IsFolder;
    // The separator is added only when it fits under kMaxLength. m_namePos then points at the end,
    // where Lookup appends names.
    if (!IsSeparator(m_path.back()) && m_path.size() < kMaxLength)
        m_path.push_back(separator ? separator : u'/');
    m_namePos = m_path.size();
}

std::u16string ExternalSchemaLocation::Get()
{
    m_useCount = 0;
    return m_path;
}

ExternalSchemaLocation::Redirect ExternalSchemaLocation::Lookup(std::u16string_view systemId)
{
    Redirect r;
    r.url = (m_kind & IsUrl) != 0;
    // For example, with "/s/main.xsd" (m_namePos 3), the first lookup gives "/s/main.xsd" and a
    // later lookup of "types.xsd" gives "/s/types.xsd".
    if (m_kind & IsFolder) {
        r.location = m_path;
        r.location.append(systemId);
    } else if (m_useCount == 0) {
        r.location = m_path;
    } else {
        r.location = m_path.substr(0, m_namePos);
        r.location.append(systemId);
    }
    ++m_useCount;
    return r;
}

}  // namespace velmark
