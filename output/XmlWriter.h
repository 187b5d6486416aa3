#pragma once
// The XML layer over the text writer: escaping, comments, the XML declaration and the
// document type declaration. Result documents and saved elements are written through it.

#include "engine/model/Version11Text.h"
#include "platform/TextWriter.h"

#include <string>
#include <string_view>

namespace velmark {

// What a text handed to the escaping holds.
enum class Markup {
    // Element text. U+08FE and U+08FF are ordinary characters here.
    Text,
    // An element's attribute text (name=value pairs whose values the markers U+08FE and
    // U+08FF open and close): both markers are written as plain quotation marks.
    AttributeText,
};

class XmlWriter {
public:
    explicit XmlWriter(TextWriter& out) : m_out(out) {}

    // Unescaped text (names and markup).
    void Write(std::u16string_view text) { m_out.Write(text); }
    void WriteLineEnd() { m_out.WriteLineEnd(); }
    void WriteByteOrderMark() { m_out.WriteByteOrderMark(); }

    // Writes `text` with " & < > replaced by "&quot;", "&amp;", "&lt;", "&gt;"; apostrophes
    // stay. Control characters other than tab, line feed and carriage return (which only a
    // version 1.1 document may hold) become character references, and so do U+007F to U+009F
    // in a version 1.1 document. So that a parser reads back what was written: a carriage return
    // becomes "&#xD;", in attribute text a tab and a line feed become "&#9;" and "&#xA;", and in
    // a version 1.1 document U+0085 and U+2028 become "&#x85;" and "&#x2028;" (its line ends).
    // Runs without such characters go out in one piece.
    void WriteEscaped(std::u16string_view text, Markup what);

    // "<!-- ", the escaped text, " -->", line end. A hyphen that would follow another hyphen
    // is written as "&#x2D;", so the comment stays well-formed whatever the text holds.
    void WriteComment(std::u16string_view text, Markup what);

    // <?xml version="1.0" encoding="NAME"?> with the current record's name, or
    // <?xml version="1.0"?> for kind 0; then a line end. Version "1.1" after SetVersion11.
    void WriteDeclaration();

    // The document is declared version 1.1: text may hold control characters as references.
    void SetVersion11(bool on) { m_version11 = on; }

    // The document type declaration: "<!DOCTYPE name SYSTEM \"system\">", or with a public
    // identifier "<!DOCTYPE name PUBLIC \"public\" \"system\">". Empty when the name is empty or
    // both identifiers are. Identifiers are not escaped; a system identifier that holds a
    // quotation mark is enclosed in apostrophes instead. No internal subset is written.
    static std::u16string BuildDoctype(std::u16string_view name, std::u16string_view publicId,
                                       std::u16string_view systemId);

private:
    // Puts the leading units of `text` that are plain ASCII written as they are straight into the
    // buffer of the text writer (see TextWriter::AsciiIsBytes); returns how many.
    std::size_t PutPlainAscii(std::u16string_view text, Markup what);
    enum class Within { Content, Comment };  // a comment keeps line ends and breaks "--"
    void WriteEscapedRuns(std::u16string_view text, Markup what, Within within);

    TextWriter& m_out;
    bool m_version11 = false;
};

}  // namespace velmark
