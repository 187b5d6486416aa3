/*
 * Checks how filter and exclude texts split into patterns and how one pattern matches a name. A
 * filter text that yields no pattern falls back to *.xml, while an exclude text may end up empty.
 * Each table row carries its reason, which SCOPED_TRACE attaches to any failure.
 */
#include <gtest/gtest.h>

#include "folders/scan/ExcludeList.h"
#include "folders/scan/FilterList.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

// Shows each pattern in brackets so that kept blanks are visible.
std::string Join(const FilterList& list)
{
    std::string joined;
    for (const auto& pattern : list.patterns)
        joined += "[" + ToUtf8(pattern) + "]";
    return joined;
}

TEST(FilterListTest, SetupSplitsAtSemicolons)
{
    struct Case {
        const char* why;
        const char16_t* text;
        const char* patterns;
    };
    // Leading blanks are dropped and trailing ones kept. At most eight patterns are taken, and the
    // text is cut to 59 characters, as the 64-character case shows.
    const Case cases[] = {
        {"trailing blank kept, empty piece skipped", u" *.xml ; ;*.cfg", "[*.xml ][*.cfg]"},
        {"only blanks give the default", u"    ", "[*.xml]"},
        {"nothing gives the default", u"", "[*.xml]"},
        {"only semicolons give the default", u";;;", "[*.xml]"},
        {"a ninth pattern is ignored", u"1;2;3;4;5;6;7;8;9", "[1][2][3][4][5][6][7][8]"},
        {"inner blanks stay", u"a b;c", "[a b][c]"},
        {"text beyond 59 characters is cut",
         u"0123456789012345678901234567890123456789012345678901234567890123",
         "[01234567890123456789012345678901234567890123456789012345678]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Join(FilterList::FromText(c.text)), c.patterns);
    }
}

TEST(FilterListTest, PatternsMatchLikeTheFolderEnumeration)
{
    struct Case {
        const char* why;
        const char16_t* pattern;
        const char16_t* name;
        bool matches;
    };
    // Trailing blanks of a pattern are ignored at match time, so '*.xml ', which FromText keeps,
    // still matches 'a.xml'; a pattern of blanks matches nothing.
    const Case cases[] = {
        {"case is ignored", u"*.xml", u"A.XML", true},
        {"case is ignored beyond ASCII", u"ä*.xml", u"Äpfel.xml", true},
        {"other extension", u"*.xml", u"a.xmlx", false},
        {"question mark is one character", u"?.xml", u"ab.xml", false},
        {"question mark", u"a?.xml", u"ab.xml", true},
        {"star over several dots", u"*.xml", u"a.b.c.xml", true},
        {"star in the middle backtracks", u"a*b*c", u"aXbYbZc", true},
        {"trailing blank of the pattern does not count", u"*.xml ", u"a.xml", true},
        {"star dot star matches a name without dot", u"*.*", u"README", true},
        {"literal name", u"data.xml", u"data.xml", true},
        {"blank pattern matches nothing", u"  ", u"a", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches);
    }
}

TEST(ExcludeListTest, PatternsLeaveOutFilesAndFolders)
{
    // Unlike filters, blanks are trimmed on both sides. A trailing '/' or '\' is removed from the
    // stored pattern but still marks it as folder-only.
    const ExcludeList list = ExcludeList::FromText(u" .git ; build/;*.BAK;; cache\\ ");
    EXPECT_EQ(list.patterns, (std::vector<std::u16string>{u".git", u"build", u"*.BAK", u"cache"}));
    struct Case {
        const char* why;
        const char16_t* name;
        bool folder;
        bool excluded;
    };
    // build is folder-only, so a file named build stays, and names compare without regard to case.
    const Case cases[] = {
        {"a name leaves out a folder", u".git", true, true},
        {"and a file of that name", u".git", false, true},
        {"a pattern ending in / leaves out folders only", u"build", false, false},
        {"the folder itself", u"Build", true, true},
        {"wildcards ignore case", u"old.bak", false, true},
        {"a backslash ends a folder pattern too", u"cache", true, true},
        {"so the file stays", u"cache", false, false},
        {"others stay", u"keep.xml", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(list.Excludes(c.name, c.folder), c.excluded);
    }
    // Blanks and empty pieces give no pattern and, unlike filters, no default.
    EXPECT_TRUE(ExcludeList::FromText(u" ; ").Empty());
}

}  // namespace
}  // namespace velmark
