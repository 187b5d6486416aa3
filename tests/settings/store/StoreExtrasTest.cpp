/*
 * Tests the store values kept beside the main settings: pane colours, logical fonts with their
 * item height, recent file lists and filters. MemoryStore serves most rows, while the font round
 * trip uses FileStore on disk under a ConfigHome so that a second store object reads what the
 * first wrote. Reading takes only values of the expected type and otherwise leaves the start
 * value.
 */
#include "settings/store/StoreSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/FileStore.h"
#include "platform/MemoryStore.h"

namespace velmark {
namespace {

using test::ConfigHome;
using Texts = std::vector<std::u16string>;

TEST(PaneColorsTest, StoredColoursReplaceDefaultsAndRoundTrip)
{
    MemoryStore store;
    store.Update([](StoreTree& tree) {
        // ColorRef packs red into the low byte, so (1, 2, 3) reads back as 0x030201.
        tree.SetDword(kColorsKey, u"Header_1", ColorRef(1, 2, 3));
        tree.SetSz(kColorsKey, u"Text_2", u"255");  // wrong type
    });
    PaneColors colors;
    ReadColors(store, colors);
    PaneColors want;
    want.Header_1 = 0x030201;
    EXPECT_EQ(colors, want);
    EXPECT_EQ(want.Text_2, 0x0000C8u) << "RGB 200, 0, 0 as 0x00BBGGRR";

    colors.DeletedElement = ColorRef(9, 8, 7);
    ASSERT_TRUE(WriteColors(store, colors).Ok());
    EXPECT_EQ(store.ListValues(kColorsKey).size(), 11u);
    PaneColors back;
    // Bk_1 is moved off its default first, so the final equality shows it was read back from the
    // store.
    back.Bk_1 = 0;
    ReadColors(store, back);
    EXPECT_EQ(back, colors);
}

TEST(LogicalFontTest, FontComesBackWholeInTheNextRun)
{
    ConfigHome home;
    LogicalFont font;
    font.Height = -13;
    font.Width = 7;
    font.Weight = 700;
    font.Italic = 1;
    font.Underline = 1;
    font.CharSet = 204;
    font.PitchAndFamily = 49;
    font.FaceName = u"DejaVu Sans Mono Ext";
    // The 20-character face stays under the 31-character limit shown in the next test.
    ASSERT_EQ(font.FaceName.size(), 20u);
    {
        // The first store lives only in this block. The second opens home.StoreFolder(), the
        // folder DefaultFolder() gives under this ConfigHome, as a new run would.
        FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadWrite);
        ASSERT_TRUE(WriteFont(store, FontKey::Tree, font, 18).Ok());
    }
    FileStore next(home.StoreFolder(), FileStore::Access::ReadWrite);
    // ReadFont returns an optional: the whole font compares equal, and a font key with nothing
    // written gives nullopt rather than the start value.
    EXPECT_EQ(ReadFont(next, FontKey::Tree, LogicalFont{}), font);
    EXPECT_EQ(next.ReadDword(FontKeyPath(FontKey::Tree), u"ItemHeight"), 18u);
    EXPECT_EQ(ReadFont(next, FontKey::ElementWindow, LogicalFont{}), std::nullopt) << "Font2 was never written";
}

TEST(LogicalFontTest, OnlyFittingValuesReplaceTheStartFont)
{
    struct Case {
        const char* why;
        std::u16string face;
        bool faceAsNumber;
        std::u16string_view wantFace;
    };
    const Case cases[] = {
        {"31 characters fit", std::u16string(31, u'f'), false, u"fffffffffffffffffffffffffffffff"},
        {"32 characters do not", std::u16string(32, u'f'), false, u"Fixed"},
        {"an empty name is a choice", u"", false, u""},
        {"a number is not a name", u"", true, u"Fixed"},
    };
    LogicalFont start;
    start.Height = 16;
    start.Weight = 400;
    start.FaceName = u"Fixed";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryStore store;
        const std::u16string_view key = FontKeyPath(FontKey::ElementWindow);
        store.Update([&](StoreTree& tree) {
            if (c.faceAsNumber)
                tree.SetDword(key, u"FaceName", 1);
            else
                tree.SetSz(key, u"FaceName", c.face);
            tree.SetSz(key, u"Height", u"20");     // wrong type: start value stays
            tree.SetDword(key, u"Italic", 0x101);  // a byte field takes the low byte
            tree.SetDword(key, u"ItemHeight", 99); // not a font field
        });
        const auto font = ReadFont(store, FontKey::ElementWindow, start);
        // In every row ReadFont yields a font even when the face is rejected, and the start font
        // fills each field not taken from the store.
        ASSERT_TRUE(font);
        LogicalFont want = start;
        want.FaceName = c.wantFace;
        want.Italic = 1;
        EXPECT_EQ(*font, want);
    }
}

TEST(RecentListsTest, ListsKeepTheirOrderAndLength)
{
    struct Case {
        const char* why;
        Texts first;
        Texts second;  // written over the first
        Texts want;
    };
    const Texts twelve = {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"};
    Texts thirteen = twelve;
    thirteen.push_back(u"m");
    const Case cases[] = {
        {"twelve entries", {}, twelve, twelve},
        {"a thirteenth entry is dropped", {}, thirteen, twelve},
        {"a shorter list leaves no stale entries", twelve, {u"x", u"y"}, {u"x", u"y"}},
        {"an empty list", twelve, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryStore store;
        WriteRecentFiles(store, RecentList::Right, c.first);
        ASSERT_TRUE(WriteRecentFiles(store, RecentList::Right, c.second).Ok());
        EXPECT_EQ(ReadRecentFiles(store, RecentList::Right), c.want);
        // The first write leaves entries for the second to clear. Counting the values under
        // Recent\\LIST2 proves leftovers are deleted, not just skipped by the reader, and the Left
        // list stays empty throughout.
        EXPECT_EQ(store.ListValues(u"Recent\\LIST2").size(), c.want.size());
        EXPECT_TRUE(ReadRecentFiles(store, RecentList::Left).empty());
    }
}

TEST(RecentListsTest, ReadingStopsAtTheFirstGap)
{
    MemoryStore store;
    store.Update([](StoreTree& tree) {
        tree.SetSz(u"Recent\\LIST1", u"File1", u"/one.xml");
        tree.SetSz(u"Recent\\LIST1", u"File2", u"/two.xml");
        tree.SetDword(u"Recent\\LIST1", u"File3", 3);  // not a name
        tree.SetSz(u"Recent\\LIST1", u"File4", u"/four.xml");
        tree.SetSz(u"Recent\\Filters", u"Filter1", u"*.xsd");
        tree.SetSz(u"Recent\\Filters", u"Filter3", u"*.svg");
    });
    // File3 holds a DWORD, so the left list ends after File2 and File4 is never reached; the
    // filters end the same way at the missing Filter2.
    EXPECT_EQ(ReadRecentFiles(store, RecentList::Left), (Texts{u"/one.xml", u"/two.xml"}));
    EXPECT_EQ(ReadFilters(store), Texts{u"*.xsd"});
}

}  // namespace
}  // namespace velmark
