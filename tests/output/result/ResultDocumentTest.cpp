// The whole result document: header, encodings, files, and the comparison summary.
#include "tests/output/result/ResultTestSupport.h"

#include "platform/SystemError.h"
#include "platform/Utf.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace velmark::test {
namespace {

namespace fs = std::filesystem;

class ResultDocumentTest : public ResultFixture {
protected:
    void UseEncoding(std::u16string_view name, uint32_t lineEnd)
    {
        options.UseEncoding = 1;
        options.EncodingString = name;
        options.EndOfLine = lineEnd;
    }
};

// The header in UTF-16BE: byte-order mark, big-endian declaration and DOCTYPE with the record's
// line ends, the report comment with line feeds and its "--" broken up; then the body, a
// supplementary character kept as its two units.
TEST_F(ResultDocumentTest, HeaderInUtf16BigEndian)
{
    Load("<r><a>1 \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</a><b/></r>", "<r><a>2</a><b/></r>");
    second->doctypeName = u"r";
    second->doctypeSystemId = u"r.dtd";
    Compare();
    UseEncoding(u"UTF-16 BE", Encoding::kCrLf);
    options.PrintDoctype = 1;
    options.ReportInResultFile = 1;
    options.InsertPI = 1;
    const std::u16string report = u"TARVEX has compared two XML files\nFirst file: /tmp/a--b.xml\n";
    ResultRequest request = Request(OutputKind::Differences, first->root);
    request.doctype = LibraryDoctype(*first, *second);
    request.report = &report;
    ExpectFixture(Write(request), "header-utf16be.xml");
}

TEST_F(ResultDocumentTest, HeaderFollowsTheSettings)
{
    Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xE9</r>", "<r>x</r>");
    first->doctypeName = u"r";
    first->doctypeSystemId = u"r.dtd";
    const std::u16string report = u"R\n";
    struct Case {
        const char* why;
        bool fromRoot;
        uint32_t printDoctype;
        uint32_t reportInFile;
        const char* expected;
    };
    const Case cases[] = {
        {"the document's own encoding, line end 1", true, 0, 0,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r>\xE9</r>\r\n"},
        {"DOCTYPE and report", true, 1, 1,
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!DOCTYPE r SYSTEM \"r.dtd\">\r\n<!--\nR\n-->\n<r>\xE9</r>\r\n"},
        {"no DOCTYPE below the root", false, 1, 0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r>\xE9</r>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        options.PrintDoctype = c.printDoctype;
        options.ReportInResultFile = c.reportInFile;
        ResultRequest request = Request(OutputKind::XmlElement, first->root, DocumentRecord(*first));
        // A start element that is not the root: a copy of the record stands in for it.
        XMLNode notRoot = *first->root;
        request.doctype = VisualDoctype(*first, c.fromRoot ? *first->root : notRoot);
        request.report = &report;
        EXPECT_EQ(Write(request), c.expected);
    }
}

TEST_F(ResultDocumentTest, LineEndModeZeroGivesOneLine)
{
    LoadPair("shop");
    Compare();
    UseEncoding(u"UTF-8", Encoding::kNoLineEnd);
    options.InsertPI = 1;
    const std::string written = Write(OutputKind::Merge, first->root);
    EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><shop xmlns:x=\"urn:x\" id=\"7\"><name>", 0), 0u);
}

// What Latin-1 cannot hold is written as character references, in text and in attribute
// values, so loading the result gives back every character.
TEST_F(ResultDocumentTest, UnmappableCharactersBecomeReferences)
{
    first = LoadOne("<r k=\"\xF0\x9F\x98\x80\">\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA9</r>");
    UseEncoding(u"ISO-8859-1", Encoding::kLf);
    const std::string written = Write(OutputKind::XmlElement, first->root);
    EXPECT_EQ(written, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                       "<r k=\"&#x1F600;\">&#x20AC;&#x1F600;\xE9</r>\n");
    std::unique_ptr<XMLTree> again = LoadOne(written);
    EXPECT_EQ(again->root->Text(), first->root->Text());
    EXPECT_EQ(again->root->AttrText(), first->root->AttrText());
}

// Control characters of a version 1.1 document: every result kind is declared 1.1 and holds them
// as references, so it loads again with the same text; documents without them stay 1.0.
TEST_F(ResultDocumentTest, ControlCharactersOfVersion11DocumentsBecomeReferences)
{
    Load("<?xml version=\"1.1\"?><r k=\"a&#1;\"><t>x&#1;y&#x1F;&#x80;</t><u>1</u></r>",
         "<?xml version=\"1.1\"?><r k=\"b\"><t>x</t><u>2</u></r>");
    Compare();
    for (OutputKind kind : {OutputKind::Differences, OutputKind::Merge, OutputKind::Report}) {
        SCOPED_TRACE(static_cast<int>(kind));
        options.InsertPI = kind == OutputKind::Differences;  // one document element around the pairs
        const std::string written = Write(kind, first->root);
        EXPECT_EQ(written.find('\x01'), std::string::npos);
        EXPECT_NE(written.find("version=\"1.1\""), std::string::npos) << written;
        LoadedText again = LoadText(written, options);
        EXPECT_EQ(again.outcome, LoadOutcome::Loaded) << written;
        EXPECT_TRUE(again.messages.empty()) << written;
        if (kind == OutputKind::Merge && again.tree->root && again.tree->root->firstChild) {
            EXPECT_EQ(again.tree->root->AttrText(), first->root->AttrText());
            EXPECT_EQ(again.tree->root->firstChild->Text(), first->root->firstChild->Text());
        }
    }
    // A load tells whether a document can hold such text at all; one that cannot is not looked
    // through when written, and a text it takes later makes it look again.
    EXPECT_TRUE(first->mayHoldVersion11Text);
    EXPECT_FALSE(second->mayHoldVersion11Text);
    Load("<r><t>x\xC2\x80</t></r>", "<r><t>y</t></r>");
    Compare();
    EXPECT_FALSE(first->mayHoldVersion11Text || second->mayHoldVersion11Text);
    EXPECT_NE(Write(OutputKind::Merge, first->root).find("version=\"1.0\""), std::string::npos);
    second->AppendText(*second->root->firstChild, u"\x01");
    EXPECT_TRUE(second->mayHoldVersion11Text);
    EXPECT_NE(Write(OutputKind::Merge, first->root).find("version=\"1.1\""), std::string::npos);
}

// Writes three kinds of result document of one pair in each encoding and loads them again: no
// parser message, and the same characters (those the encoding lacks came as references).
class RoundTripTest : public ResultDocumentTest {
protected:
    void ExpectRoundTrip(const std::vector<std::u16string>& names)
    {
        Load("<r k=\"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80 &amp; &quot;\"><t>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE6\x97\xA5 "
             "&lt;a&gt;</t><u>1</u></r>",
             "<r k=\"x\"><t>x</t><u>2</u></r>");
        Compare();
        struct Written {
            OutputKind kind;
            uint32_t insertPI;
        };
        for (const std::u16string& name : names) {
            SCOPED_TRACE(ToUtf8(name));
            UseEncoding(name, Encoding::kCrLf);
            for (Written w : {Written{OutputKind::Differences, 1}, Written{OutputKind::Merge, 0},
                              Written{OutputKind::Report, 0}}) {
                SCOPED_TRACE(static_cast<int>(w.kind));
                options.InsertPI = w.insertPI;
                LoadedText again = LoadText(Write(w.kind, first->root), options);
                EXPECT_EQ(again.outcome, LoadOutcome::Loaded);
                EXPECT_TRUE(again.messages.empty()) << (again.messages.empty() ? "" : ToUtf8(again.messages[0].text));
                // The merged document holds the first document whole.
                if (w.kind == OutputKind::Merge && again.tree->root && again.tree->root->firstChild) {
                    EXPECT_EQ(again.tree->root->AttrText(), first->root->AttrText());
                    EXPECT_EQ(again.tree->root->firstChild->Text(), first->root->firstChild->Text());
                }
            }
        }
    }
};

// The system's own code page, every name the options offer, and every code page of the
// supported list by number, except those in the test below.
TEST_F(RoundTripTest, EverySupportedEncoding)
{
    std::vector<std::u16string> names = {u"<none>", u"Windows-874"};
    for (uint32_t kind = Encoding::kSingleByte; kind <= Encoding::kUtf16; ++kind) {
        for (std::u16string_view name : Encoding::OfferedNames(kind)) {
            if (name != u"Unicode") names.emplace_back(name);
        }
    }
    for (uint32_t page : Encoding::kOemPages) {
        if (page == 720 || page == 949 || page == 950) continue;
        const std::string name = "CP" + std::to_string(page);
        names.emplace_back(name.begin(), name.end());
    }
    ExpectRoundTrip(names);
}

// Declared names the parser resolves by its own tables: "Unicode" is read big-endian although
// the system writes it little-endian, CP720 is unknown to it, and its CP949 and CP950 lack the
// Windows euro sign. They load correctly once the loader reads a declared encoding with the
// converter the writer used.
TEST_F(RoundTripTest, EncodingsTheParserNamesDifferently)
{
    ExpectRoundTrip({u"Unicode", u"CP720", u"CP949", u"CP950"});
}

class SaveToFileTest : public ResultDocumentTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(scratch.Path().empty());
        router.SetConsoleOutput(false);
        ASSERT_EQ(rules.IgnoreRules().AddRuleFromText(u"shop>audit 0"), RuleResult::Done);
        LoadPair("shop");
        Compare();
    }
    bool Save(const fs::path& path, std::u16string_view location = kLibrarySaveLocation)
    {
        ResultDocument document(options, comparison.Settings(), rules);
        return document.SaveToFile(FromUtf8(path.string()), Request(OutputKind::Differences, first->root), router,
                                   location);
    }
    test::ScratchFolder scratch;
    fs::path folder = scratch.Path();
    RecordingSink sink;
    MessageRouter router{&sink};
};

TEST_F(SaveToFileTest, NameWithoutDotGetsXmlAndReplacesTheOldFile)
{
    std::ofstream(folder / "out.xml") << "old";
    ASSERT_TRUE(Save(folder / "out"));
    EXPECT_EQ(test::ReadFile(folder / "out.xml"), ReadResultFixture("shop-980.xml"));
    EXPECT_FALSE(fs::exists(folder / "out"));
    EXPECT_TRUE(sink.Messages().empty());

    // A dot anywhere in the path keeps the name as it is.
    fs::create_directories(folder / "sub.d");
    ASSERT_TRUE(Save(folder / "sub.d" / "name"));
    EXPECT_TRUE(fs::exists(folder / "sub.d" / "name"));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(SaveToFileTest, FailureIsReportedAndNothingIsWritten)
{
    struct Case {
        const char* why;
        fs::path path;
        std::u16string_view location;
        int error;
    };
    fs::create_directories(folder / "taken.xml");
    const Case cases[] = {
        {"missing folder", folder / "missing" / "out.xml", kLibrarySaveLocation, ENOENT},
        {"a folder in the way", folder / "taken.xml", kVisualSaveLocation, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        sink.Clear();
        EXPECT_FALSE(Save(c.path, c.location));
        ASSERT_EQ(sink.Messages().size(), 1u);
        const Message& box = sink.Messages()[0];
        EXPECT_EQ(box.caption, u"Error");
        EXPECT_EQ(box.text, SystemErrorText(c.location, FromUtf8(c.path.string()), c.error));
    }
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_TRUE(fs::is_directory(folder / "taken.xml"));
}

TEST(SummaryTest, CountsOrIdentical)
{
    CompareCounters different;
    different.identical = 3;
    different.different = 2;
    different.changed = 1;
    different.ignored = 4;
    const Summary found = BuildSummary(different, 7, 6, SummaryOf::Documents, true, true);
    const std::u16string text = u"Identical  :  3\nDeleted    :  2\nAdded      :  1\nDifferent  :  2\nIgnored    :  4\n"
                                u"\nToo many differences?\nYou may change comparison settings\nClick Help for details";
    EXPECT_EQ(found.box.text, text);
    EXPECT_EQ(found.statusText, u"R#" + text);
    EXPECT_EQ(found.box.caption, u"Found elements");
    EXPECT_EQ(found.box.icon, MessageIcon::Warning);
    EXPECT_TRUE(found.box.hasHelp);
    EXPECT_EQ(found.box.helpTopic, u"htm/cmpimprove.htm");
    EXPECT_TRUE(found.showBox);

    CompareCounters same;
    same.identical = 5;
    struct Case {
        SummaryOf what;
        bool boxes;
        bool resultView;
        const char16_t* text;
    };
    for (const Case& c : {Case{SummaryOf::Documents, true, false, u"Two XML Documents are identical !"},
                          Case{SummaryOf::Elements, false, true, u"Two XML Elements are identical !"}}) {
        const Summary identical = BuildSummary(same, 5, 5, c.what, c.boxes, c.resultView);
        EXPECT_EQ(identical.box.text, c.text);
        EXPECT_EQ(identical.statusText, std::u16string(u"O#") + c.text);
        EXPECT_EQ(identical.box.caption, u"Identical");
        EXPECT_EQ(identical.box.icon, MessageIcon::Information);
        EXPECT_FALSE(identical.showBox);
    }
}

}  // namespace
}  // namespace velmark::test
