// Where a call's settings come from: BatchMode series, LogMode, the stored settings and the
// default ignore file.
#include "LibraryTestSupport.h"

#include <unistd.h>

namespace velmark::test {
namespace {

// The output kind 980 plus the BatchMode bit; every call below that uses it starts or continues a
// series.
constexpr uint32_t kBatch = 980 | TARVEX_BATCH_MODE;

using Series = LibraryTest;

// The first call reads no-note.ini, which ignores shop>note, so the pair compares 0. The later
// calls of the series keep that rule whatever settings file they name, until ClearMem.
TEST_F(Series, KeepsTheFirstCallsSettingsUntilClearMem)
{
    const std::string noNote = Settings("IgnoreElement=shop>note\n", "no-note.ini");
    const std::string plain = Settings("IgnoreOrderElements=1\n", "plain.ini");
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, noNote), 0);
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, plain), 0) << "the second settings file is not read";
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, m_dir / "missing.ini"), 0)
        << "nor is a missing one opened";
    ClearMem();
    // Now plain.ini is read; it does not ignore the note, so the pair differs.
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, plain), 1) << "ClearMem ends the series";
    // No box appears although none of these settings files includes BoxesOnly().
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Series, CallWithoutBatchModeEndsIt)
{
    const std::string noNote = Settings("IgnoreElement=shop>note\n" + BoxesOnly());
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, noNote), 0);
    // A call without BatchMode reads its own settings file and gives 0 by itself.
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", 980, {}, noNote), 0);
    // Without a settings file this call would only give 0 by joining the old series; its 1 shows
    // it started a new one.
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch), 1) << "a new series without the ignore rule";
}

TEST_F(Series, InvalidCallLeavesItUntouched)
{
    const std::string noNote = Settings("IgnoreElement=shop>note\n");
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch, {}, noNote), 0);
    const std::u16string shop = U16(Fixture("shop.xml"));
    // The blank path and the output kind 987 are both refused with 3 before they reach the series.
    EXPECT_EQ(CompareXMLW(u"   ", shop.c_str(), nullptr, 980, nullptr), 3);
    EXPECT_EQ(CompareXMLW(shop.c_str(), shop.c_str(), nullptr, 987, nullptr), 3);
    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch), 0) << "still the first call's ignore rule";
}

// Without a result path a series compares only the two roots: any difference is 1, never 2.
TEST_F(Series, WithoutResultPathOnlyDecidesIdenticalOrDifferent)
{
    // With only the roots compared, a deletion and a changed value both give 1; the reordered pair
    // gives 0 under the default settings.
    EXPECT_EQ(Compare("shop.xml", "shop-deleted.xml", kBatch), 1);
    EXPECT_EQ(Compare("shop.xml", "shop-changed.xml", kBatch), 1);
    EXPECT_EQ(Compare("shop.xml", "shop-copy.xml", kBatch), 0);
    EXPECT_EQ(Compare("shop.xml", "shop-reordered.xml", kBatch), 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Series, WritesResultOnlyWhenDifferent)
{
    const std::string same = m_dir / "same.xml", changed = m_dir / "changed.xml";
    EXPECT_EQ(Compare("shop.xml", "shop-copy.xml", kBatch, same), 0);
    EXPECT_EQ(Compare("shop.xml", "shop-changed.xml", kBatch, changed), 1);
    // An identical pair writes no file at all, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(same));
    EXPECT_TRUE(std::filesystem::exists(changed));
    EXPECT_TRUE(m_boxes.empty());
}

// A series that started without a result path compares only roots; a later call that writes a
// result compares fully, so its document and code are those of a call of its own.
TEST_F(Series, ResultDocumentIsNeverBuiltFromRootsAlone)
{
    const std::string inSeries = m_dir / "in-series.xml", alone = m_dir / "alone.xml";
    EXPECT_EQ(Compare("shop.xml", "shop-copy.xml", kBatch), 0);
    // This call joins a series begun without a result path, yet it gives 2, the code of a full
    // comparison, not the roots' 1.
    EXPECT_EQ(Compare("shop.xml", "shop-deleted.xml", kBatch, inSeries), 2);
    ClearMem();
    EXPECT_EQ(Compare("shop.xml", "shop-deleted.xml", kBatch, alone), 2);
    ASSERT_FALSE(ReadFile(alone).empty());
    // The file must match byte for byte what a fresh series writes for the same pair after
    // ClearMem.
    EXPECT_EQ(ReadFile(inSeries), ReadFile(alone));
}

TEST_F(Series, LogModeWritesParserErrorsToLogFile)
{
    const std::string copy = m_dir / "malformed.xml";
    // The malformed file is copied into the test folder because its log is written beside it, as
    // the copy path plus ".log".
    WriteFile(copy, ReadFile(Fixture("malformed.xml")));
    const std::string shop = Fixture("shop.xml");
    EXPECT_EQ(CompareXMLA(shop.c_str(), copy.c_str(), nullptr, 980 | TARVEX_LOG_MODE, nullptr), 6);
    EXPECT_TRUE(m_boxes.empty());
    const std::string log = ReadFile(copy + ".log");
    EXPECT_NE(log.find("Fatal error at line 3 column"), std::string::npos) << log;
    // The log uses CR LF line ends.
    EXPECT_NE(log.find("\r\n"), std::string::npos);
}

// The stored settings of the visual program, written as the store file holds them.
class StoredSettings {
public:
    // Writes the values under a [Recent] section in the store folder, which the test environment
    // points at a temporary folder; the destructor removes the file so stored values never reach
    // another test.
    explicit StoredSettings(const std::string& values)
    {
        std::filesystem::create_directories(StoreFolder());
        WriteFile(StoreFolder() / "Recent.store", "[Recent]\n" + values);
    }
    ~StoredSettings() { std::filesystem::remove(StoreFolder() / "Recent.store"); }
};

// A silent call with a result path, so that the whole documents are compared.
TEST_F(Series, StoredSettingsAndSettingsFileTakeTurns)
{
    // The stored IgnoreOrderElements=0 makes the reordered pair differ (1) whenever the store is
    // read; without it the defaults give 0.
    const StoredSettings stored("IgnoreOrderElements=dword:0\n");
    const std::string result = m_dir / "result.xml";
    struct Case {
        const char* why;
        uint32_t flags;
        std::string settings;
        int want;
    } cases[] = {
        {"BatchMode without a settings file reads the store", kBatch, {}, 1},
        {"so does LogMode", 980 | TARVEX_LOG_MODE, Settings("UseQuarnelOptions=1\n" + BoxesOnly(), "log.ini"), 1},
        {"a call without either reads none", 980, Settings(BoxesOnly(), "boxes.ini"), 0},
        {"a settings file is taken instead of the store", kBatch, Settings("Debug=0\n", "other.ini"), 0},
        {"unless it asks for the store too", kBatch, Settings("UseQuarnelOptions=1\n", "quarnel.ini"), 1},
        {"and then its own values win", kBatch,
         Settings("UseQuarnelOptions=1\nIgnoreOrderElements=1\n", "both.ini"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // ClearMem before each row makes every call start its own series and read its own
        // settings.
        ClearMem();
        EXPECT_EQ(Compare("shop.xml", "shop-reordered.xml", c.flags, result, c.settings), c.want);
    }
}

// With LoadIgnoredAtStartUp stored, "quarnelpro.ignored" is read beside the calling program.
TEST_F(Series, DefaultIgnoreFileBesideTheProgram)
{
    const StoredSettings stored("LoadIgnoredAtStartUp=dword:1\n");
    // /proc/self/exe names the running test program, so the file is placed beside it.
    const std::filesystem::path ignoreFile = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                                             "quarnelpro.ignored";
    // A leftover file would turn the first call's expected failure into a read of that file.
    ASSERT_FALSE(std::filesystem::exists(ignoreFile)) << "left over from another run: " << ignoreFile;

    EXPECT_EQ(Compare("shop.xml", "shop-note.xml", kBatch), 1) << "a missing file does not stop the call";
    ASSERT_EQ(m_boxes.size(), 1u) << "its error is shown, since the settings step is not silent yet";
    EXPECT_EQ(m_boxes[0].caption, "Error");
    EXPECT_EQ(m_boxes[0].text.rfind("LoadOptions\n" + ignoreFile.string() + "\n", 0), 0u) << m_boxes[0].text;

    ClearMem();
    m_boxes.clear();
    // The file also sets IgnoreOrderElements=0, which would make the reordered pair differ if it
    // were read.
    WriteFile(ignoreFile, "IgnoreElement=shop>note\nIgnoreOrderElements=0\n");
    // The write can fail in a read-only program folder; the rest needs the file, so the test is
    // skipped.
    if (!std::filesystem::exists(ignoreFile))
        GTEST_SKIP() << "the program's folder is not writable";
    const int code = Compare("shop.xml", "shop-note.xml", kBatch, m_dir / "note.xml");
    const int reordered = Compare("shop.xml", "shop-reordered.xml", kBatch, m_dir / "reordered.xml");
    // Removed before any check, so the file is never left beside the program to fail the leftover
    // check of the next run.
    std::filesystem::remove(ignoreFile);
    EXPECT_EQ(code, 0) << "the note is ignored";
    EXPECT_EQ(reordered, 0) << "only the ignore lines of the file are read";
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace velmark::test
