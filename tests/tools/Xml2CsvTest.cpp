/*
 * Tests the XML-to-CSV converter from end to end. Each test writes an XML document and a field
 * file into a scratch folder, builds options with ReadCommandLine, runs Convert and checks either
 * the exact CSV bytes or a piece of the error text. The ConvertTable suite runs one shared sample
 * document through many field files and switches: element paths with ">", attributes after "|",
 * common fields, quoted constants, "$" conditions, quoting, separators and row limits. The other
 * tests cover output code pages, how field files are decoded or refused, failures that must keep
 * an existing CSV untouched, command-line parsing, and messages that must not echo raw control or
 * non-UTF-8 bytes.
 */
#include "tools/xml2csv/Converter.h"
#include "tools/xml2csv/FieldFile.h"
#include "tools/xml2csv/Options.h"

#include "tests/common/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmark::xml2csv {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// Sample document shared by every table case. It has four items: three inside groups and one
// directly under shop. Item 1's note holds a comma and quotes, item 3's note holds a line break,
// and group g2 has no title. These are the inputs that the quoting, line-break and scope cases
// depend on.
const char* const kOrders = R"(<?xml version="1.0"?>
<shop name="North">
  <head><date>2024-01-02</date></head>
  <group code="g1">
    <title>Tools</title>
    <item id="1"><name>Hammer</name><price>12</price><note>a, "big" one</note></item>
    <item id="2"><name>Saw</name><price>7</price></item>
  </group>
  <group code="g2">
    <item id="3"><name>Drill</name><price>30</price><note>two
lines</note></item>
  </group>
  <item id="4"><name>Glue</name><price>2</price></item>
</shop>
)";

// One table row: the label is used as the test's printed name, the field lines follow a
// placeholder first line, the switches come after the three file paths, and expected is the whole
// CSV including CRLF line ends.
struct Case {
    const char* what;
    const char* fields;  // field lines after the names line
    std::vector<std::string> switches;
    const char* expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row is reported by its
// label rather than as a byte dump of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class ConvertTable : public ::testing::TestWithParam<Case> {};

TEST_P(ConvertTable, WritesExpectedBytes)
{
    const Case& c = GetParam();
    ScratchFolder dir;
    WriteFile(dir / "in.xml", kOrders);
    // The first line of the field file is a placeholder: the CSV header comes from the names left
    // of "=", so "names" never shows up in the output.
    WriteFile(dir / "fields.txt", std::string("names\r\n") + c.fields);
    // Arguments go in a fixed order: XML input, CSV output, field file, and then any switches.
    std::vector<std::string> args = {dir / "in.xml", dir / "out.csv", dir / "fields.txt"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const CommandLine line = ReadCommandLine(args);
    // This is an assertion, so a switch that fails to parse stops the case before Convert runs
    // with default options.
    ASSERT_EQ(line.error, "");
    const ConvertResult result = Convert(line.options);
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(ReadFile(dir / "out.csv"), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Xml2Csv, ConvertTable, ::testing::Values(
    Case{"simple element and attribute fields, one row per record",
         "id=shop>group>item|id\r\nname=shop>group>item>name\r\n", {},
         "id,name\r\n1,Hammer\r\n2,Saw\r\n3,Drill\r\n"},
    Case{"common keeps the last value, scope ends with its holder, constants repeat",
         "d==shop>head>date\r\ng=*shop>group|code\r\nt=*shop>group>title\r\nk=\"x\"\r\nn=shop>group>item>name\r\n", {},
         "d,g,t,k,n\r\n2024-01-02,g1,Tools,x,Hammer\r\n2024-01-02,g1,Tools,x,Saw\r\n2024-01-02,g2,,x,Drill\r\n"},
    Case{"a top-level common attribute",
         "s==shop|name\r\nn=shop>item>name\r\n", {},
         "s,n\r\nNorth,Glue\r\n"},
    Case{"separator, quote and line break in values are quoted; line breaks become blanks",
         "n=shop>group>item>name\r\nnote=shop>group>item>note\r\n", {},
         "n,note\r\nHammer,\"a, \"\"big\"\" one\"\r\nSaw,\r\nDrill,two lines\r\n"},
    Case{"-R keeps the line break inside quotes",
         "note=shop>group>item>note\r\n", {"-R"},
         "note\r\n\"a, \"\"big\"\" one\"\r\n\"two\nlines\"\r\n"},
    Case{"-D= and -Q quote every field",
         "id=shop>group>item|id\r\nnote=shop>group>item>note\r\n", {"-D=;", "-Q", "-M=2"},
         "\"id\";\"note\"\r\n\"1\";\"a, \"\"big\"\" one\"\r\n\"2\";\"\"\r\n"},
    Case{"-QA, -QB and -QS replace quotes",
         "note=shop>group>item>note\r\n", {"-QA", "-M=1"},
         "\"note\"\r\n\"a, 'big' one\"\r\n"},
    Case{"-QB", "note=shop>group>item>note\r\n", {"-QB", "-M=1"}, "\"note\"\r\n\"a, \\\"big\\\" one\"\r\n"},
    Case{"-QS", "note=shop>group>item>note\r\n", {"-QS", "-M=1"}, "\"note\"\r\n\"a, /\"big/\" one\"\r\n"},
    Case{"-M=0 writes the names only", "id=shop>group>item|id\r\n", {"-M=0"}, "id\r\n"},
    Case{"condition equals ignoring case",
         "n=shop>group>item>name $ 0 5 0 SAW\r\nid=shop>group>item|id\r\n", {},
         "n,id\r\nSaw,2\r\n"},
    Case{"negated contains",
         "n=shop>group>item>name $ 1 4 0 a\r\n", {}, "n\r\nDrill\r\n"},
    Case{"length greater than",
         "n=shop>group>item>name $ 0 2 0 4\r\n", {}, "n\r\nHammer\r\nDrill\r\n"},
    Case{"skip records without the field; without skip a missing field is tested as empty",
         "n=shop>group>item>name\r\nnote=shop>group>item>note $ 1 0 1 0\r\n", {},
         "n,note\r\nHammer,\"a, \"\"big\"\" one\"\r\nDrill,two lines\r\n"},
    Case{"missing field without skip",
         "n=shop>group>item>name\r\nnote=shop>group>item>note $ 0 0 0 0\r\n", {}, "n,note\r\nSaw,\r\n"},
    Case{"constant with a condition",
         "k=\"a\" b\" $ 0 3 0 a\" b\r\nid=shop>group>item|id\r\n", {"-M=1"}, "k,id\r\n\"a\"\" b\",1\r\n"},
    Case{"tab separator",
         "id=shop>group>item|id\r\nn=shop>group>item>name\r\n", {"-D=\\t", "-M=1"}, "id\tn\r\n1\tHammer\r\n"}
));
// clang-format on

TEST(Xml2Csv, Utf16OutputBytes)
{
    ScratchFolder dir;
    WriteFile(dir / "in.xml", "<r><i a=\"\xC3\xA9\"/></r>");
    WriteFile(dir / "f.txt", "a\r\na=r>i|a\r\n");
    // For each -C page the expected bytes of the same "a" header and é value. UTF-16 starts with
    // the FF FE little-endian byte-order mark and uses two bytes per character, so its 14 bytes
    // are given by length because of the embedded zeros. WINDOWS-1252 stores é as the single byte
    // E9. ISO-8859-5 has no é, so it is written as a numeric character reference.
    for (const auto& [page, expected] : std::vector<std::pair<std::string, std::string>>{
             {"-C=UTF-16", std::string("\xFF\xFE" "a\0\r\0\n\0\xE9\0\r\0\n\0", 14)},
             {"-C=WINDOWS-1252", "a\r\n\xE9\r\n"},
             {"-C=UTF-8", "a\r\n\xC3\xA9\r\n"},
             {"-C=ISO-8859-5", "a\r\n&#xE9;\r\n"}}) {
        // Every code page writes to the same o.csv, and each run replaces the previous output.
        const CommandLine line = ReadCommandLine({dir / "in.xml", dir / "o.csv", dir / "f.txt", page});
        ASSERT_EQ(line.error, "") << page;
        EXPECT_EQ(Convert(line.options).error, "") << page;
        EXPECT_EQ(ReadFile(dir / "o.csv"), expected) << page;
    }
}

TEST(Xml2Csv, FieldFileEncodings)
{
    // The UTF-8 bytes, the single-byte E9 form and the UTF-16 form with a byte-order mark must all
    // decode to this same text.
    const std::u16string fields = u"n\r\nn\u00E9=r>\u00E9\r\n";
    EXPECT_EQ(DecodeFieldFile("n\r\nn\xC3\xA9=r>\xC3\xA9\r\n"), fields);
    EXPECT_EQ(DecodeFieldFile("n\r\nn\xE9=r>\xE9\r\n"), fields);
    // The length is 24 bytes: a 2-byte mark plus 11 characters of 2 bytes each ("n", CR, LF, "n",
    // "é", "=", "r", ">", "é", CR, LF).
    EXPECT_EQ(DecodeFieldFile(std::string("\xFF\xFEn\0\r\0\n\0n\0\xE9\0=\0r\0>\0\xE9\0\r\0\n\0", 24)), fields);
    const FieldFile read = ReadFieldFile(fields);
    ASSERT_EQ(read.error, "");
    // Only one field is read, because the first line is not a field description.
    ASSERT_EQ(read.fields.size(), 1u);
    EXPECT_EQ(read.fields[0].path, (std::vector<std::u16string>{u"r", u"\u00E9"}));
}

TEST(Xml2Csv, BadFieldFilesAreRefused)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"names\r\n", "describes no field"},
        {"names\r\nnovalue\r\n", "line 2: no \"=\""},
        {"names\r\n=a>b\r\n", "line 2: empty field name"},
        {"names\r\nn=\r\n", "line 2: no element name"},
        {"names\r\nn=a>>b\r\n", "line 2: bad element name"},
        {"names\r\nn=a|\r\n", "line 2: bad element name"},
        {"names\r\nn=a\r\nk=\"open\r\n", "line 3: the constant has no closing quote"},
        {"names\r\nn=a>b $ 2 0 0 x\r\n", "line 2: bad condition"},
        {"names\r\nn=a>b $ 0 7 0 x\r\n", "line 2: bad condition"},
        {"names\r\nn=a>b $ 0 3 0 \r\n", "line 2: bad condition"},
    };
    for (const auto& c : cases) {
        const FieldFile read = ReadFieldFile(DecodeFieldFile(c.text));
        // A substring check, so the message may carry more text around it.
        EXPECT_NE(read.error.find(c.message), std::string::npos) << c.text << " gave " << read.error;
        // A refused file gives no partial field list.
        EXPECT_TRUE(read.fields.empty());
    }
}

TEST(Xml2Csv, FailuresLeaveTheOldCsvInPlace)
{
    ScratchFolder dir;
    WriteFile(dir / "good.xml", "<r><i>1</i></r>");
    WriteFile(dir / "bad.xml", "<r><i>1</i>");
    WriteFile(dir / "f.txt", "i\r\ni=r>i\r\n");
    WriteFile(dir / "nofields.txt", "i\r\n");
    WriteFile(dir / "other.txt", "i\r\ni=r>i\r\nj=q>j\r\n");
    // Each failure must come from a different stage: the XML is not well formed (missing </r>),
    // the XML file is missing, the field file is missing, the field file has only its first line,
    // or a field's root q does not match the document's r.
    const struct {
        std::string xml, fields, message;
    } cases[] = {
        {dir / "bad.xml", dir / "f.txt", "bad.xml: line 1"},
        {dir / "missing.xml", dir / "f.txt", "cannot read"},
        {dir / "good.xml", dir / "missing.txt", "cannot read"},
        {dir / "good.xml", dir / "nofields.txt", "describes no field"},
        {dir / "good.xml", dir / "other.txt", "share no element"},
    };
    for (const auto& c : cases) {
        // The output is refilled with "old" each time, so every case proves on its own that a
        // failing Convert does not replace or truncate it.
        WriteFile(dir / "out.csv", "old");
        // The ReadCommandLine error is not checked here; its options go straight to Convert.
        const ConvertResult result = Convert(ReadCommandLine({c.xml, dir / "out.csv", c.fields}).options);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << c.xml << " gave " << result.error;
        EXPECT_EQ(ReadFile(dir / "out.csv"), "old");
    }
    // No folder entry may contain "out.csv." after the failed runs, so a failure must leave no
    // sibling file named after the output behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find("out.csv."), std::string::npos) << "left behind: " << entry.path();
}

TEST(Xml2Csv, CommandLine)
{
    // Only the error string matters to these checks; the parsed options are dropped.
    const auto error = [](std::vector<std::string> args) { return ReadCommandLine(args).error; };
    EXPECT_NE(error({"a", "b"}).find("three files"), std::string::npos);
    EXPECT_NE(error({"a", "b", "c", "-X"}).find("unknown switch -X"), std::string::npos);
    EXPECT_NE(error({"a", "b", "c", "-C=KLINGON"}).find("unknown code page"), std::string::npos);
    EXPECT_NE(error({"a", "b", "c", "-M=many"}).find("bad row count"), std::string::npos);
    EXPECT_NE(error({"a", "b", "c", "-QZ"}).find("bad switch"), std::string::npos);
    EXPECT_NE(error({"a", "b", "c", "-D="}).find("bad separator"), std::string::npos);
    // Switches may come before, between and after the file paths, and a path with a blank stays
    // one word. The checks show -N clears namespaces, -S clears schema, -F sets full checking, -V2
    // gives validation level 2, and a lower-case code page name is accepted just like the
    // upper-case names used elsewhere.
    const Options o = ReadCommandLine({"-N", "x y.xml", "-S", "o.csv", "-F", "f", "-V2", "-C=windows-1251"}).options;
    EXPECT_EQ(o.xmlPath, "x y.xml");
    EXPECT_EQ(o.fieldPath, "f");
    EXPECT_FALSE(o.namespaces);
    EXPECT_FALSE(o.schema);
    EXPECT_TRUE(o.fullChecking);
    EXPECT_EQ(o.validation, 2);
    EXPECT_EQ(o.codePage, 1251u);
    // --help alone is accepted even without the three file paths.
    EXPECT_TRUE(ReadCommandLine({"--help"}).help);
}

TEST(Xml2Csv, PrefixedNamesAndNamespaceDeclarations)
{
    ScratchFolder dir;
    // The paths in the field file use the prefixed names as they are written. The namespace
    // declaration is read like any other attribute through "|xmlns:p".
    WriteFile(dir / "in.xml", "<p:r xmlns:p=\"urn:x\"><p:i>1</p:i></p:r>");
    WriteFile(dir / "f.txt", "i,x\r\ni=p:r>p:i\r\nx==p:r|xmlns:p\r\n");
    // Both -N and -S must give the same output for this document.
    for (const char* sw : {"-N", "-S"}) {
        EXPECT_EQ(Convert(ReadCommandLine({dir / "in.xml", dir / "o.csv", dir / "f.txt", sw}).options).error, "");
        EXPECT_EQ(ReadFile(dir / "o.csv"), "i,x\r\n1,urn:x\r\n") << sw;
    }
}

}  // namespace
}  // namespace velmark::xml2csv

namespace velmark::xml2csv {
namespace {

TEST(Xml2Csv, RefusesACsvFileThatIsAnInput)
{
    ScratchFolder dir;
    // The CSV path is tried as each input in turn. Each refusal must leave both inputs byte for
    // byte as they were.
    const std::string xml = dir / "doc.xml", fields = dir / "fields.txt";
    WriteFile(xml, "<r><i>1</i></r>");
    WriteFile(fields, "i\r\ni=r>i\r\n");
    // A hard link names the same file under another name, so comparing path strings alone would
    // not catch it.
    std::filesystem::create_hard_link(xml, dir / "link.xml");
    const struct {
        const char* why;
        std::string csv;
        const char* message;
    } cases[] = {
        {"the XML file", xml, "is the XML file"},
        {"the XML file by another spelling", dir.Path() + "/./doc.xml", "is the XML file"},
        {"the XML file through a hard link", dir / "link.xml", "is the XML file"},
        {"the field file", fields, "is the field file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ConvertResult result = Convert(ReadCommandLine({xml, c.csv, fields}).options);
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
        EXPECT_EQ(ReadFile(xml), "<r><i>1</i></r>");
        EXPECT_EQ(ReadFile(fields), "i\r\ni=r>i\r\n");
    }
    // A CSV file of its own is written, and no temporary file stays behind.
    EXPECT_EQ(Convert(ReadCommandLine({xml, dir / "out.csv", fields}).options).error, "");
    EXPECT_EQ(ReadFile(dir / "out.csv"), "i\r\n1\r\n");
    // After the good run the folder must hold exactly 4 entries (doc.xml, fields.txt, link.xml,
    // out.csv), so no temporary file may remain.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 4u);
}

TEST(Xml2Csv, BytesThatAreNotUtf8AreNamedAtTheirPlace)
{
    ScratchFolder dir;
    WriteFile(dir / "f.txt", "i\r\ni=r>i\r\n");
    const struct {
        const char* why;
        std::string bytes;
        const char* place;
    } cases[] = {
        {"a stray byte", "<r><i>abcdefgh\xff</i></r>", "line 1 column 15: the byte 0xFF"},
        {"a sequence cut short on the second line", "<r>\r\n <i>abc\xc3\xa9" "defgh\xe2\x82</i></r>", "line 2 column 14: the byte 0xE2"},
        {"after a byte-order mark", "\xEF\xBB\xBF<r>\xC0\x80</r>", "line 1 column 4: the byte 0xC0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(dir / "in.xml", c.bytes);
        const ConvertResult result = Convert(ReadCommandLine({dir / "in.xml", dir / "out.csv", dir / "f.txt"}).options);
        EXPECT_NE(result.error.find(c.place), std::string::npos) << result.error;
    }
}

TEST(Xml2Csv, EveryEncodingTheHelpListsIsTaken)
{
    // Every WINDOWS-125x page from 1250 to 1258 must be known by name.
    for (int n = 1250; n <= 1258; ++n)
        EXPECT_NE(CodePageOfName("WINDOWS-" + std::to_string(n)), 0u) << n;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15})
        EXPECT_NE(CodePageOfName("ISO-8859-" + std::to_string(n)), 0u) << n;
    // ISO-8859-16 is neither listed in the help nor accepted. Its error message goes on to list
    // the accepted names, starting with UTF-8.
    EXPECT_EQ(std::string(HelpText()).find("8859-16"), std::string::npos);
    const std::string error = ReadCommandLine({"a", "b", "c", "-C=ISO-8859-16"}).error;
    EXPECT_NE(error.find("unknown code page in -C=ISO-8859-16 (UTF-8"), std::string::npos) << error;
}

TEST(Xml2Csv, MessagesShowNoEscapeSequences)
{
    ScratchFolder dir;
    const std::string errFile = dir / "stderr";
    // Sends file descriptor 2 to a file while Main runs, then puts the saved descriptor back.
    // stderr is flushed before and after the swap, so buffered output lands in the right place.
    const auto stderrOf = [&](std::vector<std::string> args) {
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int file = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
        Main(args);
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        return ReadFile(errFile);
    };
    WriteFile(dir / "f.txt", "i\r\ni=r>i\r\n");
    const std::string escape = "\x1b]0;X\a";
    // Three runs: a file name that holds an escape sequence, a switch that holds it, and an
    // argument with byte FF next to an unknown switch.
    for (const std::string& err : {stderrOf({dir / (escape + ".xml"), dir / "o.csv", dir / "f.txt"}),
                                   stderrOf({"a", "b", "c", "-" + escape}), stderrOf({"a\xff", "b", "c", "-Z"})}) {
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
        EXPECT_EQ(err.find('\xff'), std::string::npos) << err;
        // Each message must show the escape in its printable \x form (BEL as \x07), or at least
        // report -Z.
        EXPECT_TRUE(err.find("\\x1b]0;X\\x07") != std::string::npos || err.find("unknown switch -Z") != std::string::npos)
            << err;
    }
}

}  // namespace
}  // namespace velmark::xml2csv
