/*
 * Feeds settings text through ApplySettingsBytes and LoadOptions and compares the resulting
 * CompareOptions with a default record edited by hand; Snapshot makes every field part of the
 * comparison. The cases cover each key, range checks that leave a value unchanged, a flag built
 * from two keys, keys known only by their hash, and group masks that choose which kinds of lines
 * are read. They also cover byte-order marks, overlong values, random input, and files that cannot
 * or should not be read. Env wires options, rules and a recording message router so that errors
 * can be counted.
 */
#include "settings/Settings.h"

#include "SettingsTestSupport.h"
#include "engine/rules/Rules.h"

#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

#include "platform/AtomicFile.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

using test::Snapshot;

// A key text whose KeyHash is `hash`: its base-17 digits written as the letters "@" to "P".
std::string KeyTextFor(uint32_t hash)
{
    // Each remainder is inserted at the front, so the most significant digit comes first. For
    // example, 18 is 1·17 + 1, which gives "AA". A hash of 0 gives the empty text.
    std::string text;
    for (; hash != 0; hash /= 17)
        text.insert(text.begin(), static_cast<char>('@' + hash % 17));
    return text;
}

struct Env {
    Env() { router.SetConsoleOutput(false); }

    void Apply(std::string_view bytes, uint32_t groups = AllSettingsGroups)
    {
        ApplySettingsBytes(bytes, groups, target);
    }

    CompareOptions options;
    NameTable names;
    Rules rules{names, options};
    RecordingSink sink;
    MessageRouter router{&sink};
    SettingsTarget target{options, router, &rules};
};

TEST(LoadOptions, EveryKeySetsItsSetting)
{
    using Edit = void (*)(CompareOptions&);
    // The cases show the rules. Flag keys turn any non-zero value into true, and an out-of-range
    // SchemaValidation or CompareLevel leaves the default. NormalizeDate accepts any value.
    // CaseSensitive=0 and IgnoreWhitespaces=1 set separate bits of FlagComparsion in either order,
    // and the opposite values clear them. DecimalPlaces=-1 returns the default, and a
    // 260-character schema path is refused whole.
    struct Case {
        const char* why;
        std::string text;
        // An edit that does nothing means the text must leave the default record unchanged.
        Edit edit;  // what the text does to a default record
    } cases[] = {
        {"flag8 off", "DoNamespaces=0", [](CompareOptions& o) { o.DoNamespaces = false; }},
        {"flag8 off", "DoSchema=0", [](CompareOptions& o) { o.DoSchema = false; }},
        {"flag8 any non-zero is 1", "SchemaFullChecking=5", [](CompareOptions& o) { o.SchemaFullChecking = true; }},
        {"flag8", "ValidationErrorAsFatal=1", [](CompareOptions& o) { o.ValidationErrorAsFatal = true; }},
        {"flag8", "ContinueAfterFatalError=-1", [](CompareOptions& o) { o.ContinueAfterFatalError = true; }},
        {"schema validation in range", "SchemaValidation=2", [](CompareOptions& o) { o.SchemaValidation = 2; }},
        {"schema validation 3 changes nothing", "SchemaValidation=3", [](CompareOptions&) {}},
        {"compare level with limits", "CompareLevel=1", [](CompareOptions& o) { o.SetCompareLevel(1); }},
        {"compare level 7 changes nothing", "CompareLevel=7", [](CompareOptions&) {}},
        {"compare level 9 changes nothing", "CompareLevel=9", [](CompareOptions&) {}},
        {"key in lower case with blanks and a comment", "  compare level = 2 # was 3",
         [](CompareOptions& o) { o.SetCompareLevel(2); }},
        {"date mode derives its flag", "NormalizeDate=3", [](CompareOptions& o) { o.SetNormalizeDate(3); }},
        {"date mode has no range test", "NormalizeDate=5", [](CompareOptions& o) { o.NormalizeDate = 5; }},
        {"case sensitive 0 sets bit 1", "CaseSensitive=0", [](CompareOptions& o) { o.FlagComparsion = 2; }},
        {"ignore white spaces sets bit 0", "IgnoreWhitespaces=1", [](CompareOptions& o) { o.FlagComparsion = 1; }},
        {"both bits, one order", "IgnoreWhitespaces=1\nCaseSensitive=0", [](CompareOptions& o) { o.FlagComparsion = 3; }},
        {"both bits, other order", "CaseSensitive=0\nIgnoreWhitespaces=1", [](CompareOptions& o) { o.FlagComparsion = 3; }},
        {"bits cleared again", "CaseSensitive=0\nIgnoreWhitespaces=1\nCaseSensitive=1\nIgnoreWhitespaces=0",
         [](CompareOptions&) {}},
        {"decimal places -1", "DecimalPlaces=3\nDecimalPlaces=-1", [](CompareOptions&) {}},
        {"decimal places", "DecimalPlaces=4", [](CompareOptions& o) { o.DecimalPlaces = 4; }},
        {"schema location", "PathToExternalSchema=/s/main.xsd",
         [](CompareOptions& o) { o.SetPathToExternalSchema(u"/s/main.xsd"); }},
        {"schema location invalid UTF-8 ignored", "PathToExternalSchema=/s/\xFF.xsd", [](CompareOptions&) {}},
        {"schema location of 259 characters", "PathToExternalSchema=/" + std::string(258, 'a'),
         [](CompareOptions& o) { o.SetPathToExternalSchema(u"/" + std::u16string(258, u'a')); }},
        {"schema location of 260 characters is refused, not cut",
         "PathToExternalSchema=/" + std::string(259, 'a'), [](CompareOptions&) {}},
        {"encoding", "Encoding=UTF-16BE", [](CompareOptions& o) { o.EncodingString = u"UTF-16BE"; }},
        {"two = signs", "CompareLevel=1=0", [](CompareOptions& o) { o.SetCompareLevel(0); }},
        {"later lines override", "Debug=1\r\nDebug=0\r\nDebug=2", [](CompareOptions& o) { o.Debug = 2; }},
        {"plain values as read", "UseExternalSchema=1\nAllowNonPrintableChars=1\nXMLElementCaseSensitive=0\n"
         "XMLAttributeCaseSensitive=0\nIgnoreNamespaces=1\nUniqueAttributes=1\nSignificantFigures=4\n"
         "NormalizeNumber=1\nIgnoreAttributes=1\nIgnoreValues=1\nIgnoreOrderElements=0\n"
         "IncludeIgnoredElements=1\nPrintDoctype=1\nInsertPI=1\nUseEncoding=1\nShowErrorMessages=0\n"
         "LogErrorMessages=1\nHighlightChars=1\nExpandDiff=1\nUseQuarnelOptions=1\nDebug=1\nOfflineMode=1",
         [](CompareOptions& o) {
             o.UseExternalSchema = o.AllowNonPrintableChars = 1;
             o.XMLElementCaseSensitive = o.XMLAttributeCaseSensitive = 0;
             o.IgnoreNamespaces = o.UniqueAttributes = 1;
             o.SignificantFigures = 4;
             o.NormalizeNumber = o.IgnoreAttributes = o.IgnoreValues = 1;
             o.IgnoreOrderElements = 0;
             o.IncludeIgnoredElements = o.PrintDoctype = o.InsertPI = o.UseEncoding = 1;
             o.ShowErrorMessages = 0;
             o.LogErrorMessages = o.HighlightChars = o.ExpandDiff = o.UseQuarnelOptions = o.Debug = 1;
             o.OfflineMode = 1;
         }},
        {"hash-only keys", KeyTextFor(1628906111) + "=0\n" + KeyTextFor(1635066903) + "=0\n" +
                               KeyTextFor(697149392) + "=1\n" + KeyTextFor(604728503) + "=1",
         [](CompareOptions& o) {
             // These four settings respond only to their hash keys; the next case shows that
             // writing their names as keys sets nothing.
             o.ConsoleOutput = o.MessageBoxOutput = 0;
             o.ReportInResultFile = o.SaveOnlyIfDifferent = 1;
         }},
        {"hash-only settings have no key text", "ConsoleOutput=0\nMessageBoxOutput=0\nReportInResultFile=1\n"
         "SaveOnlyIfDifferent=1\nEndOfLine=2\nLoadIgnoredAtStartUp=1", [](CompareOptions&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Env env;
        env.Apply(c.text);
        CompareOptions want;
        c.edit(want);
        // Comparing Snapshots covers every field, including ones a case does not mention.
        EXPECT_EQ(Snapshot(env.options), Snapshot(want));
    }
}

// Level 7 is out of range, so both level 1 and the limits it set are kept; 11 is the unpairedBelow
// limit that level 1 leaves.
TEST(LoadOptions, CompareLevelOutOfRangeKeepsTheLevelAndItsLimits)
{
    Env env;
    env.Apply("CompareLevel=1");
    env.Apply("CompareLevel=7");
    EXPECT_EQ(env.options.CompareLevel, 1u);
    EXPECT_EQ(env.options.Limits().unpairedBelow, 11u);
}

TEST(LoadOptions, EncodingNamingNothingBringsTheLineEndBack)
{
    Env env;
    env.options.EncodingString = u"UTF-8";
    env.options.EndOfLine = 2;
    env.Apply("Encoding=UTF-8");
    EXPECT_EQ(env.options.EndOfLine, 2u);  // a supported encoding keeps its line end
    env.Apply("Encoding=<none>");
    EXPECT_EQ(env.options.EncodingString, u"<none>");
    EXPECT_EQ(env.options.EndOfLine, 1u);
    env.options.EndOfLine = 3;
    env.Apply("Encoding=Nonsense-42");
    EXPECT_EQ(env.options.EncodingString, u"<none>");
    EXPECT_EQ(env.options.EndOfLine, 1u);
}

TEST(LoadOptions, GroupMaskSelectsTheKindsOfLines)
{
    const std::string file =
        "Debug=1\r\n"
        "IgnoreElement=a>b\r\n"
        "KeyElement=a>b>k\r\n"
        "EntireElement=a>c\r\n";
    // Group bits: 1 is settings, 2 ignore lines, 4 key lines and 8 entire-element lines. 15 reads
    // everything, and 6 reads only ignore and key lines.
    struct Case {
        uint32_t groups;
        bool settings, ignore, keys, entire;
    } cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {2, false, true, false, false},
        {4, false, false, true, false},  {8, false, false, false, true}, {15, true, true, true, true},
        {6, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groups);
        Env env;
        env.Apply(file, c.groups);
        EXPECT_EQ(env.options.Debug == 1, c.settings);
        EXPECT_EQ(env.rules.IgnoreRules().Count() == 1, c.ignore);
        EXPECT_EQ(env.rules.KeyElements().Count() == 1, c.keys);
        EXPECT_EQ(env.rules.EntireElements().Count() == 1, c.entire);
    }
}

TEST(LoadOptions, ListLinesWithoutListsAreSkipped)
{
    Env env;
    // With no Rules in the target, list lines are passed over and the setting line after them
    // still applies.
    env.target.rules = nullptr;
    env.Apply("IgnoreElement=a\nDebug=1");
    EXPECT_EQ(env.options.Debug, 1u);
}

TEST(LoadOptions, ByteOrderMarksAreRead)
{
    using namespace std::string_literals;
    // Builds UTF-16 from ASCII after the matching mark: each byte is paired with a zero byte,
    // which comes first for big-endian.
    auto utf16 = [](std::string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text)
            bytes += bigEndian ? "\0"s + c : std::string(1, c) + '\0';
        return bytes;
    };
    const std::string_view text = "CompareLevel=1\r\nIgnoreElement=a>b\r\n";
    struct Case {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"UTF-8 mark before the first key", "\xEF\xBB\xBF" + std::string(text)},
        {"UTF-16 little-endian", utf16(text, false)},
        {"UTF-16 big-endian", utf16(text, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Env env;
        env.Apply(c.bytes);
        EXPECT_EQ(env.options.CompareLevel, 1u);
        EXPECT_EQ(env.rules.IgnoreRules().Count(), 1u);
    }
}

TEST(LoadOptions, TextValuesLongerThanTheBufferAreIgnored)
{
    Env env;
    // A 2047-character value fits, while a 2048-character one is dropped whole rather than cut.
    env.Apply("EntireElement=" + std::string(2047, 'a') + "\nEntireElement=" + std::string(2048, 'b'));
    ASSERT_EQ(env.rules.EntireElements().Count(), 1u);
    EXPECT_EQ(env.rules.EntireElements().At(0).text, std::u16string(2047, u'a'));
}

TEST(LoadOptions, JunkNeverCrashesTheReader)
{
    // The fixed seed makes the junk the same on every run.
    std::mt19937 random(53);
    std::string junk(1 << 20, '\0');
    for (char& c : junk)
        c = static_cast<char>(random() % 255 + 1);  // no zero byte, so all of it is scanned
    // A 4 MiB value and a 1 MiB key test overlong lines. "many" repeats 5000 groups, each with a
    // rule, its condition, a key element and the same key attribute.
    const std::string longLine = "IgnoreElement=" + std::string(4 << 20, 'x');
    const std::string longKey = std::string(1 << 20, 'K') + "=1";
    const std::string many = [] {
        std::string text;
        for (int i = 0; i < 5000; ++i)
            text += "IgnoreElement=e" + std::to_string(i) + " 4 a b\nCondition=a 1 3 1 v\nKeyElement=a>k" +
                    std::to_string(i) + "\nKeyAttribute=a|x\n";
        return text;
    }();
    for (std::string_view bytes : {std::string_view(junk), std::string_view(longLine), std::string_view(longKey),
                                   std::string_view(many)}) {
        Env env;
        env.Apply(bytes);
        // Each input is also read behind both UTF-16 marks, so the same bytes go through the
        // UTF-16 paths as well.
        env.Apply("\xFF\xFE" + std::string(bytes));
        env.Apply("\xFE\xFF" + std::string(bytes));
    }
    Env env;
    env.Apply(many);
    // Of 5000 entries each, only 2048 ignore rules and 12 key elements are kept, so loading stops
    // adding to these lists at those counts.
    EXPECT_EQ(env.rules.IgnoreRules().Count(), 2048u);
    EXPECT_EQ(env.rules.KeyElements().Count(), 12u);
}

TEST(LoadOptions, FileThatCannotBeReadShowsTheSystemError)
{
    test::ScratchFolder folder;
    Env env;
    // Debug is preset to 7 to show that a failed load changes no setting.
    env.options.Debug = 7;
    EXPECT_FALSE(LoadOptions(folder / "missing.ini", AllSettingsGroups, env.target));
    EXPECT_FALSE(LoadOptions(folder.Path(), AllSettingsGroups, env.target));  // a folder
    // Each failure sends one message; the first has the caption "Error" and names the function and
    // the file.
    ASSERT_EQ(env.sink.Messages().size(), 2u);
    const Message& box = env.sink.Messages()[0];
    EXPECT_EQ(box.caption, u"Error");
    EXPECT_NE(box.text.find(u"LoadOptions"), std::u16string::npos);
    EXPECT_NE(box.text.find(u"missing.ini"), std::u16string::npos);
    EXPECT_EQ(env.options.Debug, 7u);

    test::WriteFile(folder / "ok.ini", "Debug=1");
    EXPECT_TRUE(LoadOptions(folder / "ok.ini", AllSettingsGroups, env.target));
    EXPECT_EQ(env.options.Debug, 1u);
}

// Files that could be read for ever (or would block the reader) are refused at once.
TEST(LoadOptions, OnlyRegularFilesOfBoundedSizeAreRead)
{
    test::ScratchFolder folder;
    // A FIFO with no writer would block a reader that opened it, so it must be refused before any
    // read.
    ASSERT_EQ(::mkfifo((folder / "fifo.ini").c_str(), 0600), 0);
    // kSettingsFileLimit bytes of comment plus the Debug line go over the limit, so even that
    // first line must not apply.
    test::WriteFile(folder / "huge.ini", "Debug=1\n" + std::string(kSettingsFileLimit, '#'));
    struct Case {
        const char* why;
        std::string path;
        std::u16string_view says;
    } const cases[] = {
        {"endless device", "/dev/zero", u"Not a regular file"},
        {"pipe without a writer", folder / "fifo.ini", u"Not a regular file"},
        {"larger than a settings file can be", folder / "huge.ini", u"too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Env env;
        EXPECT_FALSE(LoadOptions(c.path, AllSettingsGroups, env.target));
        ASSERT_EQ(env.sink.Messages().size(), 1u);
        EXPECT_NE(env.sink.Messages()[0].text.find(c.says), std::u16string::npos)
            << ToUtf8(env.sink.Messages()[0].text);
        // Debug staying 0 shows that no line of a refused file was applied.
        EXPECT_EQ(env.options.Debug, 0u);
    }
}

}  // namespace
}  // namespace velmark
