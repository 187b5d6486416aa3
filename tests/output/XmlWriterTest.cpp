/*
 * Tests the XML writer, which formats escaped text, comments, byte-order marks, declarations and
 * DOCTYPE lines through a TextWriter into an in-memory StringSink, under a record chosen by
 * encoding name and line-end mode. Each test builds an Output, where the sink, the text writer and
 * the XML writer are each constructed from the one before. Results are compared as byte strings or
 * as hex. The last test decodes the written bytes with the record's own code page and parses them
 * with Xerces SAX2, checking that attribute values, element text and comments come back. A global
 * environment starts Xerces before any test and stops it after all of them.
 */
#include "output/XmlWriter.h"
#include "platform/Utf.h"
#include "tests/platform/codepages/EncodingTestSupport.h"

#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <memory>
#include <vector>

namespace velmark {
namespace {

using test::Hex;
using test::Record;

// A writer into memory with the record `name` names.
struct Output {
    // The initializer list depends on the declaration order below: text is built from sink and xml
    // from text, so moving a member would hand a constructor an unbuilt object. lineEnd defaults
    // to CR LF, which is why the expected comments end in "\r\n".
    explicit Output(std::u16string_view name, std::uint32_t lineEnd = Encoding::kCrLf)
        : text(sink, Record(name, lineEnd)), xml(text)
    {
    }
    StringSink sink;
    TextWriter text;
    XmlWriter xml;
};

TEST(XmlWriter, Escaping)
{
    struct Case {
        const char* why;
        std::u16string text;
        Markup what;
        std::string bytes;  // UTF-8
    };
    // Only &, ", < and > are replaced; the apostrophe stays. In AttributeText mode each marker
    // pair becomes the quotes of a value and escaping still applies inside them, while in Text
    // mode the same two units pass through as their UTF-8 bytes. Escaping is not idempotent:
    // "&amp;" gains a second "amp;".
    const Case cases[] = {
        {"markup characters", u"a & \"b\" <c> 'd'", Markup::Text, "a &amp; &quot;b&quot; &lt;c&gt; 'd'"},
        {"nothing to escape", u"plain", Markup::Text, "plain"},
        {"only replacements", u"<&>", Markup::Text, "&lt;&amp;&gt;"},
        {"empty", u"", Markup::Text, ""},
        {"value markers become the quotes around values",
         u"a=\u08FE1 & \"q\"\u08FF b=\u08FEx y\u08FF", Markup::AttributeText, "a=\"1 &amp; &quot;q&quot;\" b=\"x y\""},
        {"in element text the marker characters are kept", u"\u08FE\u08FF", Markup::Text, "\xE0\xA3\xBE\xE0\xA3\xBF"},
        {"an existing entity is escaped again", u"&amp;", Markup::Text, "&amp;amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Output out(u"UTF-8");
        out.xml.WriteEscaped(c.text, c.what);
        // A fresh Output per row, so the sink holds only this row's bytes.
        EXPECT_EQ(out.sink.Bytes(), c.bytes);
    }
}

// In this table only units below U+0020 other than tab, LF and CR count, NUL included; space,
// U+007F, U+0085 and U+FFFF do not.
TEST(XmlWriter, NeedsVersion11FindsRestrictedControlsAnywhere)
{
    // Each unit at every place of texts around the four-unit step, among neighbours that sit
    // close to the limit (U+0020, U+0021) or far above it.
    struct Case {
        char16_t unit;
        bool needs;
    };
    const Case cases[] = {{u'\x01', true}, {u'\x1F', true}, {u'\x0B', true}, {u'\0', true},
                          {u'\t', false},  {u'\n', false},  {u'\r', false},  {u' ', false},
                          {u'\x7F', false}, {u'\x85', false}, {u'\xFFFF', false}};
    for (const Case& c : cases) {
        for (const char16_t neighbour : {u' ', u'!', u'\xFFFF', u'\t'}) {
            // Sizes 1 to 9 put the unit in every position of up to two full groups of four plus a
            // remainder; size 9, for instance, is two groups and one leftover unit.
            for (std::size_t size = 1; size <= 9; ++size) {
                for (std::size_t at = 0; at < size; ++at) {
                    std::u16string text(size, neighbour);
                    text[at] = c.unit;
                    EXPECT_EQ(NeedsVersion11(text), c.needs)
                        << static_cast<int>(c.unit) << " at " << at << " of " << size << " among "
                        << static_cast<int>(neighbour);
                }
            }
        }
    }
    // Empty text never needs version 1.1.
    EXPECT_FALSE(NeedsVersion11(u""));
}

TEST(XmlWriter, BufferedEscapingWritesTheSameBytes)
{
    // Every character the escaping treats apart, at each place in runs around the copy width,
    // next to non-ASCII units and surrogate pairs (whole and broken).
    const std::u16string specials[] = {u"&", u"\"", u"<", u">", u"\x01", u"\x7F", u"\x80", u"\x85", u"\t\n\r",
                                       u"\u08FE", u"\u08FF", u"\u00E9", u"\U0001F600", u"\xD83D", u"-", u"--"};
    std::vector<std::u16string> texts;
    for (const std::u16string& special : specials) {
        // The prefix lengths 0, 1, 7, 8, 9 and 17 shift the special character across offsets, and
        // the tail takes before % 5 units, so 17 gives two 'b's and 0 gives none.
        for (std::size_t before : {0, 1, 7, 8, 9, 17}) {
            texts.push_back(std::u16string(before, u'a') + special + std::u16string(before % 5, u'b'));
        }
    }
    // One very long run with no special character, then an ampersand and a short tail, checks that
    // a long stretch and the escape after it come out the same when buffered.
    texts.push_back(std::u16string(600000, u'x') + u"&" + std::u16string(10, u'y'));
    for (const bool version11 : {false, true}) {
        for (const Markup what : {Markup::Text, Markup::AttributeText}) {
            for (const char16_t* name : {u"UTF-8", u"Windows-1252"}) {
                SCOPED_TRACE(testing::Message() << version11 << static_cast<int>(what) << ToUtf8(name));
                Output plain(name);
                Output buffered(name);
                buffered.text.SetBuffered(true);
                // Both writers get the identical sequence of calls, so any byte difference comes
                // from buffering alone.
                for (Output* out : {&plain, &buffered}) {
                    out->xml.SetVersion11(version11);
                    for (const std::u16string& text : texts) {
                        out->xml.WriteEscaped(text, what);
                        out->xml.WriteComment(text, what);
                    }
                }
                // Buffered bytes reach the sink only on Flush, so comparing before it would test
                // partial output.
                ASSERT_TRUE(buffered.text.Flush());
                // EXPECT_TRUE on the comparison reports a mismatch without printing both
                // multi-megabyte strings.
                EXPECT_TRUE(buffered.sink.Bytes() == plain.sink.Bytes());
            }
        }
    }
}

TEST(XmlWriter, EscapedTextKeepsCharactersThePageLacks)
{
    Output out(u"ISO-8859-1");
    out.xml.WriteEscaped(u"\U0001F600 & \u00E9\u4E2D", Markup::Text);
    // ISO-8859-1 lacks U+1F600 and U+4E2D, so they become hex references, while é maps to the
    // single byte 0xE9; the ampersand is escaped, not counted.
    EXPECT_EQ(out.sink.Bytes(), "&#x1F600; &amp; \xE9&#x4E2D;");
    // Only the two characters written as references are counted as unmappable.
    EXPECT_EQ(out.text.UnmappableCount(), 2u);
}

TEST(XmlWriter, Comments)
{
    struct Case {
        const char* why;
        std::u16string text;
        Markup what;
        std::string bytes;
    };
    // Inside a comment the second hyphen of each pair becomes "&#x2D;": "---" gives "-&#x2D;-",
    // since the third hyphen now follows a reference. Hyphens at the edges stay, as the spaces
    // after "<!--" and before "-->" keep them apart.
    const Case cases[] = {
        {"escaped text between the delimiters", u"a & <b>", Markup::Text, "<!-- a &amp; &lt;b&gt; -->\r\n"},
        {"attribute text of a partner", u"id=\u08FE7\u08FF", Markup::AttributeText, "<!-- id=\"7\" -->\r\n"},
        {"no double hyphen inside", u"a--b---c", Markup::Text, "<!-- a-&#x2D;b-&#x2D;-c -->\r\n"},
        {"hyphens at the edges", u"-x-", Markup::Text, "<!-- -x- -->\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Output out(u"UTF-8");
        out.xml.WriteComment(c.text, c.what);
        EXPECT_EQ(out.sink.Bytes(), c.bytes);
    }
}

TEST(XmlWriter, Declaration)
{
    struct Case {
        const char* why;
        std::u16string encoding;
        std::uint32_t lineEnd;
        std::string bytes;  // byte-order mark and declaration
    };
    const Case cases[] = {
        {"UTF-8 names itself, no byte-order mark", u"UTF-8", Encoding::kCrLf,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"},
        {"the name as given, blanks removed", u" windows - 1252", Encoding::kLf,
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"},
        {"kind 0 declares no encoding", u"<none>", Encoding::kCrLf, "<?xml version=\"1.0\"?>\r\n"},
        {"line-end mode 0", u"IBM437", Encoding::kNoLineEnd, "<?xml version=\"1.0\" encoding=\"IBM437\"?>"},
        {"EBCDIC", u"IBM1047", Encoding::kNoLineEnd,
         "\x4C\x6F\xA7\x94\x93\x40\xA5\x85\x99\xA2\x89\x96\x95\x7E\x7F\xF1\x4B\xF0\x7F\x40\x85\x95\x83\x96\x84\x89"
         "\x95\x87\x7E\x7F\xC9\xC2\xD4\xF1\xF0\xF4\xF7\x7F\x6F\x6E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Output out(c.encoding, c.lineEnd);
        out.xml.WriteByteOrderMark();
        out.xml.WriteDeclaration();
        // Hex comparison makes a mismatch readable byte by byte.
        EXPECT_EQ(Hex(out.sink.Bytes()), Hex(c.bytes));
    }
}

TEST(XmlWriter, Utf16BigEndianThroughout)
{
    // The name "UTF-16 BE" is declared as "UTF-16BE", without the blank.
    Output out(u"UTF-16 BE");
    out.xml.WriteByteOrderMark();
    out.xml.WriteDeclaration();
    const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>\r\n";
    // FE FF is the big-endian mark; each ASCII character then follows as a zero high byte and the
    // character itself.
    std::string expected = "\xFE\xFF";
    for (char c : ascii) {
        expected += '\0';
        expected += c;
    }
    EXPECT_EQ(Hex(out.sink.Bytes()), Hex(expected));
}

TEST(XmlWriter, DocumentTypeDeclaration)
{
    struct Case {
        const char* why;
        std::u16string name, publicId, systemId;
        std::u16string doctype;
    };
    const std::u16string longId(259, u'x');
    // A public identifier alone gets an empty system literal; identifiers are not escaped; a
    // double quote in the system identifier switches its delimiters to apostrophes. With no name,
    // or with both identifiers empty, the result is empty. Identifiers of 259 units are not cut.
    const Case cases[] = {
        {"system identifier", u"root", u"", u"root.dtd", u"<!DOCTYPE root SYSTEM \"root.dtd\">"},
        {"public and system identifiers", u"html", u"-//W3C//DTD XHTML 1.0 Strict//EN", u"xhtml1-strict.dtd",
         u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"xhtml1-strict.dtd\">"},
        {"public identifier alone", u"a", u"pub", u"", u"<!DOCTYPE a PUBLIC \"pub\" \"\">"},
        {"identifiers are not escaped", u"a", u"", u"a&b<c.dtd", u"<!DOCTYPE a SYSTEM \"a&b<c.dtd\">"},
        {"a quotation mark in the system identifier", u"a", u"", u"say \"hi\".dtd",
         u"<!DOCTYPE a SYSTEM 'say \"hi\".dtd'>"},
        {"no name", u"", u"pub", u"a.dtd", u""},
        {"no identifier", u"root", u"", u"", u""},
        {"long identifiers are kept whole", u"r", longId, longId,
         u"<!DOCTYPE r PUBLIC \"" + longId + u"\" \"" + longId + u"\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(XmlWriter::BuildDoctype(c.name, c.publicId, c.systemId), c.doctype);
    }
}

// Collects what the parser reports of a small document.
class Collector : public xercesc::DefaultHandler {
public:
    // Appends the values of every attribute of every element, in document order, into one string,
    // so the test compares the concatenation.
    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                      const xercesc::Attributes& attributes) override
    {
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i) values += attributes.getValue(i);
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override { text.append(chars, length); }
    void comment(const XMLCh* const chars, const XMLSize_t length) override { comments.append(chars, length); }
    // Errors and fatal errors both only increment the counter, so parsing goes on and the test
    // sees a count instead of an exception.
    void error(const xercesc::SAXParseException&) override { ++errors; }
    void fatalError(const xercesc::SAXParseException&) override { ++errors; }

    std::u16string values, text, comments;
    int errors = 0;
};

// Xerces must be initialized before any reader is created; this environment does it once for the
// whole program and terminates it after all tests.
class XercesSession : public ::testing::Environment {
public:
    void SetUp() override { xercesc::XMLPlatformUtils::Initialize(); }
    void TearDown() override { xercesc::XMLPlatformUtils::Terminate(); }
};
// The namespace-scope initializer registers the environment before the tests run; Google Test owns
// and deletes it, and the pointer is kept only so the call has a place to run.
const auto* const kXerces = ::testing::AddGlobalTestEnvironment(new XercesSession);

// Reads the bytes with the same converter the writer used, as the loader does, and parses them.
void Parse(const std::string& bytes, std::uint32_t codePage, Collector& collector)
{
    // Any invalid sequence would mean the writer emitted bytes its own converter cannot read back.
    const DecodeResult decoded = CodePages::Decode(codePage, bytes);
    EXPECT_EQ(decoded.invalid, 0u);
    // The buffer length is in bytes, hence units times sizeof(char16_t).
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(decoded.text.data()),
                                      decoded.text.size() * sizeof(char16_t), "written");
    // Forcing UTF-16LE overrides the declaration inside the document, which names the original
    // encoding; it matches the in-memory order of char16_t on a little-endian host.
    source.setEncoding(u"UTF-16LE");
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setContentHandler(&collector);
    reader->setErrorHandler(&collector);
    reader->setLexicalHandler(&collector);
    try {
        reader->parse(source);
    } catch (...) {
        ++collector.errors;
    }
}

TEST(XmlWriter, WrittenDocumentsReadBackInEveryOfferedEncoding)
{
    const std::u16string value = u"1 & \"2\" <3> \u00E9\u20AC\u4E2D\U0001F600\u00B5\u007F";
    const std::u16string text = u"t\u00E9 & <x> \u4E2D\U0001F600\u20AC\u0416\u00B5\u007F";
    std::vector<std::u16string_view> names;
    // Kinds 1 to 4 supply every offered name; the list below adds names the options do not offer.
    for (std::uint32_t kind = 1; kind <= 4; ++kind)
        for (std::u16string_view name : Encoding::OfferedNames(kind)) names.push_back(name);
    for (std::u16string_view name : {u"<none>", u"UTF-7", u"CP720", u"CP932", u"CP936", u"CP949", u"CP950",
                                     u"LATIN6", u"ISO-8859-11", u"ISO-8859-14", u"Windows-874"})
        names.push_back(name);

    for (std::u16string_view name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        Output out(name);
        out.xml.WriteByteOrderMark();
        out.xml.WriteDeclaration();
        // The trailing "--" makes the writer break up a hyphen pair right before the closing
        // delimiter.
        out.xml.WriteComment(text + u"--", Markup::Text);
        out.xml.Write(u"<r ");
        // The marker pair around the value makes the writer emit a="..." with the value escaped
        // inside.
        out.xml.WriteEscaped(u"a=\u08FE" + value + u"\u08FF", Markup::AttributeText);
        out.xml.Write(u">");
        out.xml.WriteEscaped(text, Markup::Text);
        out.xml.Write(u"</r>");
        out.xml.WriteLineEnd();
        // Stops this encoding before parsing if the text writer reported a failure.
        ASSERT_TRUE(out.text.Ok());

        Collector read;
        // The record's code page is used for decoding, mirroring the converter the writer chose
        // for this name.
        Parse(out.sink.Bytes(), out.text.Record().codePage, read);
        EXPECT_EQ(read.errors, 0);
        EXPECT_TRUE(read.values == value) << "attribute value";
        EXPECT_TRUE(read.text == text) << "element text";
        // Only presence is checked: the parser does not expand references inside a comment, so the
        // escaped text reads back in its escaped form.
        EXPECT_FALSE(read.comments.empty());
    }
}

}  // namespace
}  // namespace velmark
