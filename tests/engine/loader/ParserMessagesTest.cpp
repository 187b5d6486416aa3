// Parser messages: boxes, the ErrorLog, the stop rule, Cancel, the four outcomes and the
// library's result codes.
#include "tests/engine/TestUtil.h"
#include "tests/common/ScratchFolder.h"

#include "platform/Utf.h"

#include <gtest/gtest.h>
#include <xercesc/sax/SAXException.hpp>

#include <string>

namespace velmark {
namespace {

using test::LoadText;
using test::ReadFile;
using test::ScratchFolder;

constexpr const char* kFatalInMiddle = "<r><a/><b>&bad;</b><c/></r>";
constexpr const char* kTwoErrors = "<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r><x/>\n<y/></r>";
// The attribute list is for an element x that is never declared. The tests expect one message
// captioned Warning, and the outcome stays Loaded.
constexpr const char* kWarningOnly = "<!DOCTYPE r [<!ATTLIST x a CDATA #IMPLIED><!ELEMENT r ANY>]><r/>";

// Gives 0 when there is no root, so a load that stopped early can still be counted.
uint32_t ChildCount(const XMLTree& tree) { return tree.root ? tree.root->childCount : 0; }

TEST(ParserMessages, StopRuleWithAndWithoutContinueAfterFatalError)
{
    // With default options the load stops at the first fatal error.
    CompareOptions stop;
    auto stopped = LoadText(kFatalInMiddle, stop);
    EXPECT_EQ(stopped.outcome, LoadOutcome::Stopped);
    // The element after the error is not added, and the unfinished tree has no documentItem.
    EXPECT_EQ(ChildCount(*stopped.tree), 2u);
    EXPECT_EQ(stopped.tree->documentItem, nullptr);

    CompareOptions go;
    // With this setting parsing goes past the fatal error, so <c/> is added too. The outcome
    // becomes LoadedWithErrors instead of Stopped.
    go.ContinueAfterFatalError = true;
    auto continued = LoadText(kFatalInMiddle, go);
    EXPECT_EQ(continued.outcome, LoadOutcome::LoadedWithErrors);
    EXPECT_EQ(ChildCount(*continued.tree), 3u);
}

TEST(ParserMessages, BoxTextCaptionAndButtons)
{
    // Default options show boxes, so the single fatal error yields exactly one.
    auto loaded = LoadText(kFatalInMiddle);
    ASSERT_EQ(loaded.messages.size(), 1u);
    const Message& box = loaded.messages[0];
    EXPECT_EQ(box.caption, u"Fatal error");
    // The text holds the severity and file name, then the line and column, then the parser's text,
    // and ends with a question that matches the OkCancel buttons.
    EXPECT_EQ(box.text, u"Fatal error at test.xml\nline 1 column 16\nentity 'bad' not found\nContinue?");
    EXPECT_EQ(box.icon, MessageIcon::Stop);
    EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    EXPECT_TRUE(box.hasHelp);
    EXPECT_EQ(box.helpTopic, u"htm/validat.htm");

    CompareOptions quiet;
    // Setting this to 0 suppresses every box for the same fatal document.
    quiet.ShowErrorMessages = 0;
    EXPECT_TRUE(LoadText(kFatalInMiddle, quiet).messages.empty());
}

TEST(ParserMessages, LibraryRoutesToConsoleAndPlainBoxes)
{
    NameTable names;
    RecordingSink sink;
    MessageRouter router(&sink);
    // A temporary file serves as the console, so what is written to it can be rewound and read
    // back.
    std::FILE* console = std::tmpfile();
    router.SetConsoleStream(console);
    CompareOptions options;
    Loader loader(options, names, router, LoadVariant::Library);
    XMLTree tree;
    // The two undeclared elements are errors, not fatal ones, so both are reported and the load
    // finishes with errors.
    EXPECT_EQ(loader.LoadBuffer(kTwoErrors, u"doc.xml", tree), LoadOutcome::LoadedWithErrors);
    ASSERT_EQ(sink.Messages().size(), 2u);
    // Boxes from the library variant carry no help, unlike the default box checked above.
    EXPECT_FALSE(sink.Messages()[0].hasHelp);
    EXPECT_EQ(sink.Messages()[0].text, u"Error at doc.xml\nline 2 column 8\nno declaration found for element 'x'\nContinue?");
    std::rewind(console);
    char buffer[512] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, console), nullptr);
    // fgets reads up to and including the first newline, so the console receives the box text line
    // by line.
    EXPECT_STREQ(buffer, "Error at doc.xml\n");
    std::fclose(console);
}

TEST(ParserMessages, CancelStopsFurtherBoxesAndLogLines)
{
    ScratchFolder folder;
    const std::string path = folder.Write("two.xml", kTwoErrors);
    NameTable names;
    RecordingSink sink;
    // The first box is answered with Cancel.
    sink.QueueAnswer(MessageAnswer::Cancel);
    MessageRouter router(&sink);
    CompareOptions options;
    options.LogErrorMessages = 1;
    Loader loader(options, names, router);
    XMLTree tree;
    // Cancelling at the first error turns the outcome into Stopped.
    EXPECT_EQ(loader.LoadDocument(FromUtf8(path), tree), LoadOutcome::Stopped);
    EXPECT_EQ(sink.Messages().size(), 1u);
    EXPECT_TRUE(loader.Stopped());
    // The log holds only the first error, so Cancel also stops further log lines. Each log line
    // has the form "Error at line L column C : text" and ends in CR LF.
    EXPECT_EQ(ReadFile(path + ".log"), "Error at line 2 column 8 : no declaration found for element 'x'\r\n");
}

TEST(ParserMessages, ErrorLogOnlyForErrors)
{
    struct Case {
        const char* why;
        const char* xml;
        bool logged;
    };
    const Case cases[] = {
        {"clean file", "<r><a/></r>", false},
        {"warnings only", kWarningOnly, false},
        {"errors", kTwoErrors, true},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = folder.Write("doc.xml", c.xml);
        // An older log is replaced by a load with errors and left alone by any other load.
        folder.Write("doc.xml.log", "old");
        NameTable names;
        RecordingSink sink;
        MessageRouter router(&sink);
        CompareOptions options;
        options.LogErrorMessages = 1;
        // No boxes are shown, so the sink must stay empty even when errors are logged.
        options.ShowErrorMessages = 0;
        Loader loader(options, names, router);
        XMLTree tree;
        loader.LoadDocument(FromUtf8(path), tree);
        // The log name is the document path plus ".log", even for loads that write no log.
        EXPECT_EQ(loader.LogName(), FromUtf8(path) + u".log");
        const std::string log = ReadFile(path + ".log");
        if (c.logged) {
            EXPECT_EQ(log,
                      "Error at line 2 column 8 : no declaration found for element 'x'\r\n"
                      "Error at line 3 column 5 : no declaration found for element 'y'\r\n");
        } else {
            EXPECT_EQ(log, "old");
        }
        EXPECT_TRUE(sink.Messages().empty());
    }
}

TEST(ParserMessages, WarningsLeaveTheLoadClean)
{
    // A warning shows a box but does not change the outcome from Loaded.
    auto loaded = LoadText(kWarningOnly);
    EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0].caption, u"Warning");
}

TEST(ParserMessages, CancelRequestStopsTheLoad)
{
    NameTable names;
    RecordingSink sink;
    MessageRouter router(&sink);
    CompareOptions options;
    Loader loader(options, names, router);
    // The progress display asks to cancel as soon as it hears of the load.
    loader.SetProgress([&](uint64_t) { loader.RequestCancel(); });
    // 100000 elements give the load enough work for the progress callback to run before the end.
    std::string xml = "<r>";
    for (int i = 0; i < 100000; ++i)
        xml += "<e>text</e>";
    xml += "</r>";
    XMLTree tree;
    EXPECT_EQ(loader.LoadBuffer(xml, u"big.xml", tree), LoadOutcome::Stopped);
    // The cut-off is checked loosely: fewer than a tenth of the elements were built.
    EXPECT_LT(ChildCount(tree), 10000u);
    // A cancelled load raises no message box.
    EXPECT_TRUE(sink.Messages().empty());
    // The next load is not affected.
    loader.SetProgress(nullptr);
    EXPECT_EQ(loader.LoadBuffer("<r><a/></r>", u"small.xml", tree), LoadOutcome::Loaded);
    // The same tree is reused, and a count of 1 shows it holds only the new document's content.
    EXPECT_EQ(ChildCount(tree), 1u);
}

// A parser exception: the hooks learn of a new document from the parser's handlers, so what they
// throw there leaves the parser like an exception of its own.
class ThrowingHooks : public LoadHooks {
public:
    void StartDocument() override { throw xercesc::SAXException(u"the parser gave up"); }
};

TEST(ParserMessages, ParserExceptionIsShownAndReported)
{
    ThrowingHooks hooks;
    auto loaded = LoadText("<r/>", {}, &hooks);
    // An exception thrown from the hooks gives the Exception outcome, not Stopped.
    EXPECT_EQ(loaded.outcome, LoadOutcome::Exception);
    ASSERT_EQ(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0].text, u"Exception message is:\nthe parser gave up");
    EXPECT_EQ(loaded.messages[0].caption, u"Exception");
    // The exception box uses the Warning icon, while error boxes use Stop.
    EXPECT_EQ(loaded.messages[0].icon, MessageIcon::Warning);
}

TEST(ParserMessages, LibraryResultCodes)
{
    ScratchFolder folder;
    const std::string good = folder.Write("good.xml", "<r/>");
    const std::string bad = folder.Write("bad.xml", kTwoErrors);
    struct Case {
        const char* why;
        std::string path;
        uint32_t log;
        int code;
        std::u16string text;
        std::u16string caption;
    };
    // Code 0 means a clean load, 5 a path that cannot be read as a file, and 6 a document with
    // errors. The library shows a box for 5, and for 6 only when a log is written, pointing to
    // that log.
    const Case cases[] = {
        {"clean", good, 1, 0, u"", u""},
        {"missing file", folder / "none.xml", 1, 5,
         u"LoadXML\n" + FromUtf8(folder / "none.xml") + u"\nNo such file or directory", u"Error"},
        {"folder", folder.Path(), 1, 5, u"LoadXML\n" + FromUtf8(folder.Path()) + u"\nIs a directory", u"Error"},
        {"errors, logged", bad, 1, 6,
         u"There were error(s) during loading!\nSee log file: " + FromUtf8(bad) + u".log", u"XML Parser Error"},
        {"errors, not logged", bad, 0, 6, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        NameTable names;
        RecordingSink sink;
        MessageRouter router(&sink);
        // Console output is turned off, so the sink is the only place messages go.
        router.SetConsoleOutput(false);
        CompareOptions options;
        // Even with boxes off, the library variant still shows its summary boxes listed in the
        // cases.
        options.ShowErrorMessages = 0;
        options.LogErrorMessages = c.log;
        Loader loader(options, names, router, LoadVariant::Library);
        XMLTree tree;
        EXPECT_EQ(loader.LoadXML(FromUtf8(c.path), tree), c.code);
        if (c.text.empty()) {
            EXPECT_TRUE(sink.Messages().empty());
        } else {
            ASSERT_EQ(sink.Messages().size(), 1u);
            EXPECT_EQ(sink.Messages()[0].text, c.text);
            EXPECT_EQ(sink.Messages()[0].caption, c.caption);
            EXPECT_EQ(sink.Messages()[0].icon, MessageIcon::Stop);
        }
    }
}

TEST(ParserMessages, DebugReportsASuccessfulLoad)
{
    ScratchFolder folder;
    const std::string good = folder.Write("good.xml", "<r/>");
    NameTable names;
    RecordingSink sink;
    MessageRouter router(&sink);
    CompareOptions options;
    // With Debug on, a successful library load prints a line to standard output.
    options.Debug = 1;
    Loader loader(options, names, router, LoadVariant::Library);
    XMLTree tree;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(loader.LoadXML(FromUtf8(good), tree), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "The file loaded OK\n");
}

}  // namespace
}  // namespace velmark
