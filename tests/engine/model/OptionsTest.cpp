/*
 * Checks CompareOptions: which compare levels change the limits, how the date setting maps to a
 * stored flag and an effective mode, and what ResetVisual and ResetLibrary keep or restore. It
 * also checks how ExternalSchemaLocation classifies its text and answers lookups. Each test works
 * on fresh objects.
 */
#include "engine/options/CompareOptions.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(CompareOptions, LevelLimitsFollowValidLevelsOnly)
{
    CompareOptions o;
    // A default object has no limits.
    EXPECT_TRUE(o.Limits().unlimited);
    o.SetCompareLevel(1);
    // Level 1 gives 11 and 26; level 2, below, gives 21 and 101.
    EXPECT_EQ(o.Limits().unpairedBelow, 11u);
    EXPECT_EQ(o.Limits().productBelow, 26u);
    o.SetCompareLevel(7);  // stored, but the limits stay those of level 1
    EXPECT_EQ(o.CompareLevel, 7u);
    EXPECT_EQ(o.Limits().unpairedBelow, 11u);
    o.SetCompareLevel(2);
    EXPECT_EQ(o.Limits().unpairedBelow, 21u);
    EXPECT_EQ(o.Limits().productBelow, 101u);
    o.SetCompareLevel(0);
    // Level 0 turns the limits to never.
    EXPECT_TRUE(o.Limits().never);
}

TEST(CompareOptions, DateModes)
{
    // Each case holds the value passed in, the flag stored and the mode reported. For example, 3
    // is stored as flag 1 but reported as 3, while 1 stores flag 0 and reports 1.
    struct Case { uint32_t set, flag, effective; } cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 2, 2}, {3, 1, 3}};
    for (const Case& c : cases) {
        CompareOptions o;
        o.SetNormalizeDate(c.set);
        EXPECT_EQ(o.FlagNormalizeDate, c.flag) << c.set;
        EXPECT_EQ(o.EffectiveDateMode(), c.effective) << c.set;
    }
}

TEST(CompareOptions, ResetsDifferBetweenProgramsAndLogMode)
{
    CompareOptions o;
    o.XMLElementCaseSensitive = 0;
    o.AllowNonPrintableChars = 1;
    o.CompareLevel = 0;
    o.SetPathToExternalSchema(u"/s/main.xsd");
    // With a document loaded, the element case rule and the schema path are kept, while the level
    // resets to 3.
    o.ResetVisual(/*anyDocumentLoaded=*/true);
    EXPECT_EQ(o.XMLElementCaseSensitive, 0u);  // kept while a document is loaded
    EXPECT_EQ(o.CompareLevel, 3u);
    EXPECT_EQ(o.PathToExternalSchema(), u"/s/main.xsd");
    o.ResetVisual(false);
    EXPECT_EQ(o.XMLElementCaseSensitive, 1u);

    o.XMLAttributeCaseSensitive = 0;
    o.AllowNonPrintableChars = 1;
    // Log mode sends errors to the log and turns off screen and message-box output.
    o.ResetLibrary(/*logMode=*/true);
    EXPECT_EQ(o.XMLAttributeCaseSensitive, 1u);
    EXPECT_EQ(o.AllowNonPrintableChars, 1u);  // the library keeps it
    EXPECT_EQ(o.LogErrorMessages, 1u);
    EXPECT_EQ(o.ShowErrorMessages, 0u);
    EXPECT_EQ(o.MessageBoxOutput, 0u);
    o.ResetLibrary(false);
    EXPECT_EQ(o.LogErrorMessages, 0u);
    EXPECT_EQ(o.MessageBoxOutput, 1u);
}

TEST(ExternalSchemaLocation, ParsesFoldersFilesAndUrls)
{
    using K = ExternalSchemaLocation;
    // Blanks around the text are dropped. A folder gains a trailing separator of the kind it
    // already uses, or "/" if it has none. A scheme is recognised in any case. Only a dot in the
    // last segment makes a file, and only the first three letters after it are compared with
    // "xsd", in any case.
    struct Case {
        const char* why;
        std::u16string_view text;
        std::u16string_view path;
        uint32_t kind;
    } cases[] = {
        {"folder surrounded by blanks gets its separator", u"  /data/schemas  ", u"/data/schemas/", K::IsFolder},
        {"folder with backslashes keeps that separator", u"C:\\xsd", u"C:\\xsd\\", K::IsFolder},
        {"folder without any separator", u"schemas", u"schemas/", K::IsFolder},
        {"http file with XSD in capitals", u"http://h/s/Main.XSD", u"http://h/s/Main.XSD", K::IsUrl | K::IsFile | K::IsXsd},
        {"https is a url", u"HTTPS://h/a.xsd", u"HTTPS://h/a.xsd", K::IsUrl | K::IsFile | K::IsXsd},
        {"ftp is a url", u"ftp://h/dir/", u"ftp://h/dir/", K::IsUrl | K::IsFolder},
        {"dot only in a folder name", u"/a.b/c", u"/a.b/c/", K::IsFolder},
        {"a dtd file is a file without bit 8", u"/a/b.dtd", u"/a/b.dtd", K::IsFile},
        {"only the first three letters of the extension count", u"/a/b.xsdx", u"/a/b.xsdx", K::IsFile | K::IsXsd},
        {"blanks only", u"   ", u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ExternalSchemaLocation l;
        l.Parse(c.text);
        EXPECT_EQ(l.Get(), c.path);
        EXPECT_EQ(l.KindBits(), c.kind);
    }
}

TEST(ExternalSchemaLocation, FileLocationServesItselfFirstThenItsFolder)
{
    ExternalSchemaLocation l;
    l.Parse(u"/s/main.xsd");
    // The first lookup returns the file itself whatever name is asked; later lookups look in its
    // folder.
    EXPECT_EQ(l.Lookup(u"whatever.xsd").location, u"/s/main.xsd");
    EXPECT_EQ(l.Lookup(u"types.xsd").location, u"/s/types.xsd");
    // RestartDocument makes the next lookup return the file itself again.
    l.RestartDocument();
    EXPECT_EQ(l.Lookup(u"x.xsd").location, u"/s/main.xsd");

    ExternalSchemaLocation folder;
    folder.Parse(u"http://h/xsd");
    const auto r = folder.Lookup(u"a.dtd");
    // A folder location appends the name after a "/" and keeps the url flag.
    EXPECT_EQ(r.location, u"http://h/xsd/a.dtd");
    EXPECT_TRUE(r.url);
}

}  // namespace
}  // namespace velmark
