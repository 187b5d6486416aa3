// The result codes of CompareXMLW and CompareXMLA, and the argument checks.
#include "LibraryTestSupport.h"

namespace velmark::test {
namespace {

using ResultCodes = LibraryTest;

// Each row pairs a call with the code it must return and the caption of the first box it must
// raise, covering codes 0 to 6. The flag rows show that 980 through 986 pass and that 979, 987 and
// BatchMode without an output kind all give 3.
TEST_F(ResultCodes, EachCodeHasItsCause)
{
    // Every row but the one naming a missing settings file shares this settings file.
    const std::string boxes = Settings(BoxesOnly());
    struct Case {
        const char* why;
        std::string first, second;
        uint32_t flags;
        std::string settings;
        int want;
        const char* box;  // caption of the first box, or null for none
    } cases[] = {
        {"the same content in another layout", "shop.xml", "shop-copy.xml", 980, boxes, 0, "Comparison result"},
        {"a changed price: every element keeps its partner", "shop.xml", "shop-changed.xml", 980, boxes, 1,
         "Comparison result"},
        {"the note is missing from the second file", "shop.xml", "shop-deleted.xml", 980, boxes, 2,
         "Comparison result"},
        {"the note is new in the second file", "shop-deleted.xml", "shop.xml", 986, boxes, 2, "Comparison result"},
        {"output kind below the range", "shop.xml", "shop.xml", 979, boxes, 3, nullptr},
        {"output kind above the range", "shop.xml", "shop.xml", 987, boxes, 3, nullptr},
        {"no output kind at all", "shop.xml", "shop.xml", TARVEX_BATCH_MODE, boxes, 3, nullptr},
        {"the settings file does not exist", "shop.xml", "shop.xml", 980, m_dir / "missing.ini", 4, "Error"},
        {"the second file does not exist", "shop.xml", "missing.xml", 980, boxes, 5, "Error"},
        {"the first file does not exist", "missing.xml", "shop.xml", 980, boxes, 5, "Error"},
        {"a folder is no XML file", "shop.xml", ".", 980, boxes, 5, "Error"},
        {"the second file is not well-formed", "shop.xml", "malformed.xml", 980, boxes, 6, "Fatal error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clearing before each row makes the front box the one raised by this row's call, not an
        // earlier one.
        m_boxes.clear();
        // The fourth argument, the result path, is empty in every row.
        EXPECT_EQ(Compare(c.first, c.second, c.flags, {}, c.settings), c.want);
        if (c.box) {
            // ASSERT ends the row before front() could be read from an empty list.
            ASSERT_FALSE(m_boxes.empty());
            EXPECT_EQ(m_boxes.front().caption, c.box) << m_boxes.front().text;
        } else {
            // Rows with no caption are the refused calls, which must return 3 without showing any
            // box.
            EXPECT_TRUE(m_boxes.empty());
        }
    }
}

TEST_F(ResultCodes, BlankPathsAreInvalid)
{
    // The valid path is kept in a named string so the c_str() pointers stored in the table stay
    // valid for the whole loop.
    const std::u16string shop = U16(Fixture("shop.xml"));
    struct Case {
        const char* why;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {"null first", nullptr, shop.c_str()},
        {"null second", shop.c_str(), nullptr},
        {"empty first", u"", shop.c_str()},
        {"three spaces", u"   ", shop.c_str()},
        {"only control characters and blanks", shop.c_str(), u"\t \r\n\x01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The result path and settings are null and the output kind is in range, so the blank path
        // is the only reason left for 3.
        EXPECT_EQ(CompareXMLW(c.first, c.second, nullptr, 980, nullptr), 3);
    }
    // Checked once after all rows: no refused call shows a box.
    EXPECT_TRUE(m_boxes.empty());
}

// Bits outside the output kind, BatchMode and LogMode change nothing, down to the written bytes.
TEST_F(ResultCodes, UnknownFlagBitsAreIgnored)
{
    const std::string boxes = Settings(BoxesOnly());
    const std::string plain = m_dir / "plain.xml", extra = m_dir / "extra.xml";
    // The same comparison runs twice into separate files, the second time with two extra bits, one
    // of them the top bit.
    EXPECT_EQ(Compare("shop.xml", "shop-deleted.xml", 980, plain, boxes), 2);
    EXPECT_EQ(Compare("shop.xml", "shop-deleted.xml", 980 | 0x4000 | 0x80000000u, extra, boxes), 2);
    // An empty file would make the equality below hold trivially.
    ASSERT_FALSE(ReadFile(plain).empty());
    EXPECT_EQ(ReadFile(plain), ReadFile(extra));
    // One box per call: each of the two comparisons shows its result.
    EXPECT_EQ(m_boxes.size(), 2u);
}

// CompareXMLA never cuts a path: a cut path would name another file.
TEST_F(ResultCodes, AnsiPathsAreRefusedRatherThanCut)
{
    const std::string shop = Fixture("shop.xml");
    const std::string boxes = Settings(BoxesOnly());
    const auto compare = [&](const std::string& second) {
        return CompareXMLA(shop.c_str(), second.c_str(), nullptr, 980, boxes.c_str());
    };
    // Paths count in UTF-16 units: this one is 1 + 258 = 259 and is taken, failing later as a
    // missing file (5); one more unit gives 260 and is refused with 3.
    std::string longest = "/" + std::string(258, 'x');  // 259 units
    std::string accents;
    // "/" plus 200 of these is 201 units but 401 bytes, so it passes. For the character beyond the
    // basic plane, "/" + 257 + 2 units makes 260 and is refused.
    for (int i = 0; i < 200; ++i)
        accents += "\xC3\xA9";  // 200 units in 400 bytes
    struct Case {
        const char* why;
        std::string path;
        int want;
    } cases[] = {
        {"259 units are taken (the file does not exist)", longest, 5},
        {"260 units are refused", longest + "x", 3},
        {"characters count, not bytes", "/" + accents, 5},
        {"a character beyond the basic plane takes two units", "/" + std::string(257, 'x') + "\xF0\x9F\x99\x82", 3},
        {"bytes that are not UTF-8 are refused", "/tmp/\xFF\xFE.xml", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(compare(c.path), c.want);
    }
    // A 301-unit settings path with valid file paths makes the settings path the only source of 3.
    const std::string settingsTooLong = "/" + std::string(300, 's');
    EXPECT_EQ(CompareXMLA(shop.c_str(), shop.c_str(), nullptr, 980, settingsTooLong.c_str()), 3)
        << "the limit holds for the settings path too";
}

// A result document that cannot be written is reported; the comparison's code stands.
TEST_F(ResultCodes, UnwritableResultKeepsTheCode)
{
    const std::string boxes = Settings(BoxesOnly());
    // The folder "no-folder" is never created, so saving fails, yet the call still returns the
    // comparison's 1.
    EXPECT_EQ(Compare("shop.xml", "shop-changed.xml", 980, m_dir / "no-folder/out.xml", boxes), 1);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].caption, "Comparison result");
    EXPECT_EQ(m_boxes[1].caption, "Error");
    // rfind at position 0 checks that the error text starts with the step name, a newline, the
    // path and a newline.
    EXPECT_EQ(m_boxes[1].text.rfind("SaveToFile\n" + (m_dir / "no-folder/out.xml") + "\n", 0), 0u) << m_boxes[1].text;
}

// A missing settings file ends the call at once; the next call starts from the defaults.
TEST_F(ResultCodes, MissingSettingsFileLeavesNoTrace)
{
    // With order not ignored, the reordered pair differs (1); boxes.ini keeps the defaults, under
    // which the same pair is identical.
    const std::string strict = Settings(BoxesOnly() + "IgnoreOrderElements=0\n");
    const std::string boxes = Settings(BoxesOnly(), "boxes.ini");
    EXPECT_EQ(Compare("shop.xml", "shop-reordered.xml", 980, {}, strict), 1);
    EXPECT_EQ(Compare("shop.xml", "shop-reordered.xml", 980, {}, m_dir / "missing.ini"), 4);
    // A 0 here shows the strict rule of the first call is gone after the failed call, and the
    // defaults apply.
    EXPECT_EQ(Compare("shop.xml", "shop-reordered.xml", 980, {}, boxes), 0);
}

}  // namespace
}  // namespace velmark::test
