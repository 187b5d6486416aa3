/*
 * Tests the options file writer. OptionsFileText builds UTF-16 text of CR LF ended key=value lines
 * in a fixed order, WriteOptionsToFile stores it as UTF-8 and reports failures through a
 * MessageRouter, and LoadOptions must read back what was written. CopyUnwritten fills the fields
 * the writer leaves out, so Snapshot can compare whole records after a round trip.
 */
#include "settings/Settings.h"

#include "SettingsTestSupport.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

using test::Snapshot;

TEST(WriteOptions, DefaultsInTheirOrder)
{
    CompareOptions options;
    EXPECT_EQ(OptionsFileText(options),
              u"XMLElementCaseSensitive=1\r\nXMLAttributeCaseSensitive=1\r\nAllowNonPrintableChars=0\r\n"
              u"DoNamespaces=1\r\nDoSchema=1\r\nSchemaFullChecking=0\r\nValidationErrorAsFatal=0\r\n"
              u"ContinueAfterFatalError=0\r\nSchemaValidation=0\r\nUseExternalSchema=0\r\n"
              u"PathToExternalSchema=\r\nCompareLevel=3\r\nCaseSensitive=1\r\nIgnoreWhitespaces=0\r\n"
              u"IgnoreNamespaces=0\r\nUniqueAttributes=0\r\nDecimalPlaces=-1\r\nSignificantFigures=0\r\n"
              u"NormalizeNumber=0\r\nNormalizeDate=0\r\nIgnoreAttributes=0\r\nIgnoreValues=0\r\n"
              u"IgnoreOrderElements=1\r\nIncludeIgnoredElements=0\r\nPrintDoctype=0\r\nInsertPI=0\r\n"
              u"UseEncoding=0\r\nShowErrorMessages=1\r\nLogErrorMessages=0\r\nHighlightChars=0\r\n"
              u"ExpandDiff=0\r\nEncoding=<none>\r\n");
}

// Everything the writer leaves out is copied from `from`, so that a round trip compares in full.
void CopyUnwritten(const CompareOptions& from, CompareOptions& to)
{
    // None of these eight fields has a line in the default text above. Without this copy the read
    // record would keep whatever it started with, and the Snapshots would differ.
    to.ConsoleOutput = from.ConsoleOutput;
    to.MessageBoxOutput = from.MessageBoxOutput;
    to.ReportInResultFile = from.ReportInResultFile;
    to.SaveOnlyIfDifferent = from.SaveOnlyIfDifferent;
    to.UseQuarnelOptions = from.UseQuarnelOptions;
    to.Debug = from.Debug;
    to.LoadIgnoredAtStartUp = from.LoadIgnoredAtStartUp;
    to.EndOfLine = from.EndOfLine;
}

// Each row edits a default record, writes it to the same file, reads it into a fresh record and
// compares Snapshots. The sink is shared by all rows, so a message from any write or load fails
// the final check.
TEST(WriteOptions, SaveThenLoadRestoresEverySetting)
{
    using Edit = void (*)(CompareOptions&);
    struct Case {
        const char* why;
        Edit edit;
    } cases[] = {
        {"defaults", [](CompareOptions&) {}},
        {"every switch turned", [](CompareOptions& o) {
             o.DoNamespaces = o.DoSchema = false;
             o.SchemaFullChecking = o.ValidationErrorAsFatal = o.ContinueAfterFatalError = true;
             o.SchemaValidation = 2;
             o.UseExternalSchema = o.AllowNonPrintableChars = o.OfflineMode = 1;
             o.XMLElementCaseSensitive = o.XMLAttributeCaseSensitive = 0;
             // The setter is used rather than the field so that the limits, which Snapshot also
             // prints, follow the new level.
             o.SetCompareLevel(0);
             o.FlagComparsion = 3;
             o.IgnoreAttributes = o.UniqueAttributes = o.IgnoreValues = o.IgnoreNamespaces = 1;
             o.IgnoreOrderElements = 0;
             o.NormalizeNumber = 1;
             o.DecimalPlaces = 2;
             o.SignificantFigures = 5;
             o.IncludeIgnoredElements = o.PrintDoctype = o.InsertPI = o.UseEncoding = 1;
             o.ShowErrorMessages = 0;
             o.LogErrorMessages = o.HighlightChars = o.ExpandDiff = 1;
             o.EncodingString = u"UTF-16BE";
             o.EndOfLine = 2;
             o.SetPathToExternalSchema(u"http://example.org/s/Main.XSD");
         }},
        {"only one case bit", [](CompareOptions& o) { o.FlagComparsion = 2; }},
        {"only date", [](CompareOptions& o) { o.SetNormalizeDate(2); }},
        {"only time", [](CompareOptions& o) { o.SetNormalizeDate(3); }},
        {"date and time", [](CompareOptions& o) { o.SetNormalizeDate(1); }},
        {"schema folder", [](CompareOptions& o) { o.SetPathToExternalSchema(u"  /schemas/v1  "); }},
        {"non-ASCII schema path", [](CompareOptions& o) { o.SetPathToExternalSchema(u"/sch\u00e9ma/\u65e5.xsd"); }},
        {"library values are not written", [](CompareOptions& o) {
             o.ConsoleOutput = o.MessageBoxOutput = 0;
             o.ReportInResultFile = o.SaveOnlyIfDifferent = o.UseQuarnelOptions = o.Debug = 1;
         }},
    };
    test::ScratchFolder folder;
    RecordingSink sink;
    MessageRouter router(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        CompareOptions written;
        c.edit(written);
        ASSERT_TRUE(WriteOptionsToFile(folder / "options.ini", written, router));

        CompareOptions read;
        read.ResetLibrary(false);
        CopyUnwritten(written, read);
        SettingsTarget target{read, router};
        ASSERT_TRUE(LoadOptions(folder / "options.ini", SettingsLines, target));
        EXPECT_EQ(Snapshot(read), Snapshot(written));
    }
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(WriteOptions, EncodingLineComesBackAsRead)
{
    struct Case {
        std::string_view line;
        std::u16string_view written;
    } cases[] = {
        {"Encoding=UTF-16BE", u"Encoding=UTF-16BE\r\n"},
        {"Encoding= utf-8 ", u"Encoding=utf-8\r\n"},
        {"Encoding=Klingon", u"Encoding=<none>\r\n"},
        {"Encoding=UTF-32", u"Encoding=<none>\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CompareOptions options;
        MessageRouter router;
        SettingsTarget target{options, router};
        ApplySettingsBytes(c.line, SettingsLines, target);
        // ends_with is enough because Encoding is the last line the writer emits.
        EXPECT_TRUE(OptionsFileText(options).ends_with(c.written));
    }
}

// The file is first filled with 10000 '~' bytes, more than the new text, so any leftover '~' would
// show that the old content was overwritten in place instead of replaced.
TEST(WriteOptions, WritesUtf8WithoutMarkAndReplacesTheFile)
{
    test::ScratchFolder folder;
    const std::string path = folder / "options.ini";
    test::WriteFile(path, std::string(10000, '~'));
    CompareOptions options;
    options.SetPathToExternalSchema(u"/\u00e9.xsd");
    MessageRouter router;
    ASSERT_TRUE(WriteOptionsToFile(path, options, router));
    const std::string bytes = test::ReadFile(path);
    // rfind from position 0 asks whether the bytes start with the first line, which also rules out
    // a leading byte order mark; é is expected as its UTF-8 pair C3 A9.
    EXPECT_EQ(bytes.rfind("XMLElementCaseSensitive=1\r\n", 0), 0u);
    EXPECT_NE(bytes.find("PathToExternalSchema=/\xC3\xA9.xsd\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find('~'), std::string::npos);
}

TEST(WriteOptions, FileThatCannotBeCreatedShowsTheSystemError)
{
    test::ScratchFolder folder;
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    CompareOptions options;
    // The missing subfolders make creation fail; the single message must name both the function
    // and the file.
    EXPECT_FALSE(WriteOptionsToFile(folder / "no/such/folder/options.ini", options, router));
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_NE(sink.Messages()[0].text.find(u"WriteOptionsToFile"), std::u16string::npos);
    EXPECT_NE(sink.Messages()[0].text.find(u"options.ini"), std::u16string::npos);
}

}  // namespace
}  // namespace velmark
