/*
 * Tests how CompareOptions and VisualSettings are written under kRecentKey and read back. The
 * checks cover the type and number of every stored value, the names each WriteScope writes, and
 * the reset ReadAllSettings performs on a missing or different ApplicationVersion. They also cover
 * values ignored for their type or length, and show that the library's read-only store leaves
 * files as they are. Changed moves fields off their defaults, the two tables give the expected
 * stored form, and StoredForm compares records as stored.
 */
#include "settings/store/StoreSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StoreTestSupport.h"
#include "platform/FileStore.h"
#include "platform/MemoryStore.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

using test::ConfigHome;
using test::FolderEntries;
using test::ReadFile;
using test::StoredForm;

// A record and visual values with every field away from its default.
struct Changed {
    CompareOptions options;
    VisualSettings visual;

    // Setters are used where the record keeps derived state. SetCompareLevel(1) yields the limits
    // checked later (unpairedBelow 11), and SetNormalizeDate(2) is stored as NormalizeDate 1 plus
    // FlagNormalizeDate 2.
    Changed()
    {
        options.DoNamespaces = false;
        options.DoSchema = false;
        options.SchemaFullChecking = true;
        options.ValidationErrorAsFatal = true;
        options.ContinueAfterFatalError = true;
        options.SchemaValidation = 2;
        options.UseExternalSchema = 1;
        options.OfflineMode = 1;
        options.SetPathToExternalSchema(u"/schemas/main.xsd");
        options.AllowNonPrintableChars = 1;
        options.XMLElementCaseSensitive = 0;
        options.XMLAttributeCaseSensitive = 0;
        options.ShowErrorMessages = 0;
        options.LogErrorMessages = 1;
        options.SetCompareLevel(1);
        options.FlagComparsion = 3;
        options.IgnoreAttributes = 7;  // any non-zero flag goes out as 1
        options.UniqueAttributes = 1;
        options.IgnoreValues = 1;
        options.IgnoreNamespaces = 1;
        options.IgnoreOrderElements = 0;
        options.SetNormalizeDate(2);
        options.NormalizeNumber = 1;
        options.DecimalPlaces = 4;
        options.SignificantFigures = 6;
        options.LoadIgnoredAtStartUp = 1;
        options.IncludeIgnoredElements = 1;
        options.PrintDoctype = 1;
        options.InsertPI = 1;
        options.UseEncoding = 1;
        // Stored twice: as the EncodingString text and as the Encoding number 3 in the table
        // below.
        options.EncodingString = u"UTF-8";
        options.EndOfLine = 2;
        options.HighlightChars = 1;
        options.ExpandDiff = 1;

        visual.TipOfTheDay = 1810;
        // A negative edge is stored as a DWORD in two's complement, 0xFFFFFFF8 for -8.
        visual.LeftMainPos = -8;
        visual.TopMainPos = 20;
        visual.RightMainPos = 800;
        visual.BottomMainPos = 600;
        visual.OpenAfterSave = 1;
        visual.ExternalApplication = u"/usr/bin/xed";
        visual.AutoCompare = 0;
        visual.AutoLoad = 1;
        visual.AutoSelect = 0;
        visual.DisplayConfirmation = 0;
        visual.LoadSeparate = 0;
        visual.DisplayFullMode = 0;
        visual.HandleNewLine = 0;
        visual.AdjustView = 1;
        visual.ResultView = 0;
        visual.AutoScroll = 0;
        visual.SplitVertically = 0;
        visual.ViewMode = VisualSettings::kViewDifferences;
        visual.AddAllElements = 1;
        visual.ShortNameField = 1;
        visual.IgnoreElementsByFullName = 0;
        visual.ExpandAfterCompare = 1;
        visual.ExpandAfterCompareLimit = 500;
        visual.LeftDir = u"/data/left";
        visual.RightDir = u"/data/right";
        visual.SaveDir = u"/data/results";
        visual.OptionsDir = u"/data/options";
    }
};

struct DwordCase {
    std::u16string_view name;
    std::uint32_t value;
};
struct TextCase {
    std::u16string_view name;
    std::u16string_view text;
};

// What the changed pair must leave in the store, value by value.
constexpr DwordCase kChangedDwords[] = {
    {u"DoNamespaces", 0}, {u"DoSchema", 0}, {u"SchemaFullChecking", 1}, {u"ValidationErrorAsFatal", 1},
    {u"ContinueAfterFatalError", 1}, {u"UseExternalSchema", 1}, {u"OfflineMode", 1}, {u"SchemaValidation", 2},
    {u"Encoding", 3}, {u"CompareLevel", 1}, {u"EndOfLine", 2}, {u"FlagComparsion", 3},
    {u"DecimalPlaces", 4}, {u"SignificantFigures", 6}, {u"FlagNormalizeDate", 2},
    {u"IgnoreAttributes", 1}, {u"UniqueAttributes", 1}, {u"IgnoreValues", 1}, {u"IgnoreNamespaces", 1},
    {u"IgnoreOrderElements", 0}, {u"IncludeIgnoredElements", 1}, {u"PrintDoctype", 1}, {u"InsertPI", 1},
    {u"UseEncoding", 1}, {u"NormalizeDate", 1}, {u"NormalizeNumber", 1}, {u"ShowErrorMessages", 0},
    {u"LogErrorMessages", 1}, {u"HighlightChars", 1}, {u"ExpandDiff", 1}, {u"AutoScroll", 0},
    {u"XMLElementCaseSensitive", 0}, {u"XMLAttributeCaseSensitive", 0}, {u"AllowNonPrintableChars", 1},
    {u"LoadIgnoredAtStartUp", 1},
    {u"TipOfTheDay", 1810}, {u"LeftMainPos", 0xFFFFFFF8u}, {u"TopMainPos", 20}, {u"RightMainPos", 800},
    {u"BottomMainPos", 600}, {u"OpenAfterSave", 1}, {u"AutoCompare", 0}, {u"AutoLoad", 1},
    {u"AutoSelect", 0}, {u"DisplayConfirmation", 0}, {u"LoadSeparate", 0}, {u"DisplayFullMode", 0},
    {u"HandleNewLine", 0}, {u"AdjustView", 1}, {u"ResultView", 0}, {u"SplitVertically", 0},
    {u"ViewMode", 1087}, {u"AddAllElements", 1}, {u"ShortNameField", 1}, {u"IgnoreElementsByFullName", 0},
    {u"ExpandAfterCompare", 1}, {u"ExpandAfterCompareLimit", 500}, {u"ApplicationVersion", 553},
};
// Together with the 58 DWORD rows, these 7 texts make the 65 values Everything must leave.
// ApplicationVersion is among the DWORDs although Changed never sets it, so the writer adds it.
constexpr TextCase kChangedTexts[] = {
    {u"PathToExternalSchema", u"/schemas/main.xsd"}, {u"EncodingString", u"UTF-8"},
    {u"ExternalApplication", u"/usr/bin/xed"}, {u"LeftDir", u"/data/left"}, {u"RightDir", u"/data/right"},
    {u"SaveDir", u"/data/results"}, {u"OptionsDir", u"/data/options"},
};

TEST(StoreSettingsTest, EveryValueIsWrittenAndReadBack)
{
    Changed changed;
    MemoryStore store;
    ASSERT_TRUE(WriteSettings(store, changed.options, changed.visual, WriteScope::Everything).Ok());

    for (const DwordCase& c : kChangedDwords) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(store.ReadDword(kRecentKey, c.name), c.value);
    }
    for (const TextCase& c : kChangedTexts) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(store.ReadSz(kRecentKey, c.name), std::u16string(c.text));
    }
    // Comparing the count catches any name the writer adds beyond the 65 rows.
    EXPECT_EQ(store.ListValues(kRecentKey).size(), std::size(kChangedDwords) + std::size(kChangedTexts));

    CompareOptions options;
    VisualSettings visual;
    // false: the stored version matches, so no reset happens and every value is taken.
    EXPECT_FALSE(ReadAllSettings(store, options, visual));
    VisualSettings expected = changed.visual;
    // The read fills ApplicationVersion from the store while changed.visual still holds its own,
    // so the expectation takes the current version.
    expected.ApplicationVersion = kApplicationVersion;
    EXPECT_EQ(visual, expected);
    EXPECT_EQ(StoredForm(options, visual), StoredForm(changed.options, changed.visual));
    EXPECT_FALSE(options.DoNamespaces);
    EXPECT_EQ(options.EffectiveDateMode(), 2u);
    // No limit is stored, so reading level 1 back recomputes unpairedBelow 11.
    EXPECT_EQ(options.Limits().unpairedBelow, 11u);
    EXPECT_EQ(options.DecimalPlaces, 4);
    // The path read back as text is classified again and sets both IsFile and IsXsd.
    EXPECT_EQ(options.SchemaLocation().KindBits(), ExternalSchemaLocation::IsFile | ExternalSchemaLocation::IsXsd);
}

TEST(StoreSettingsTest, ConfirmedOptionsWriteOnlyTheComparisonValues)
{
    Changed changed;
    MemoryStore store;
    ASSERT_TRUE(WriteSettings(store, changed.options, changed.visual, WriteScope::Comparison).Ok());

    EXPECT_EQ(store.ReadDword(kRecentKey, u"CompareLevel"), 1u);
    EXPECT_EQ(store.ReadDword(kRecentKey, u"AutoScroll"), 0u);
    for (std::u16string_view name : {u"LoadIgnoredAtStartUp", u"ApplicationVersion", u"TipOfTheDay", u"LeftMainPos"}) {
        SCOPED_TRACE(ToUtf8(name));
        EXPECT_FALSE(store.ReadDword(kRecentKey, name));
    }
    EXPECT_FALSE(store.ReadSz(kRecentKey, u"LeftDir"));
    // 36 equals the first 34 DWORD rows of kChangedDwords, through AllowNonPrintableChars and so
    // including AutoScroll, plus the two record texts.
    EXPECT_EQ(store.ListValues(kRecentKey).size(), 36u);
}

TEST(StoreSettingsTest, FirstStartGivesDefaultsAndExitWritesVersion553)
{
    ConfigHome home;
    const CompareOptions defaults;
    const VisualSettings visualDefaults;
    {
        FileStore store(FileStore::DefaultFolder(), FileStore::Access::ReadWrite);
        CompareOptions options;
        VisualSettings visual;
        visual.SplitVertically = 0;  // kept by the reset: nothing stored leaves it as it was
        // In a fresh ConfigHome the first read finds no version, returns true and resets, and the
        // version stays 0. WriteSettings then stamps 553, and a second store object reads the same
        // file without a reset.
        EXPECT_TRUE(ReadAllSettings(store, options, visual));
        EXPECT_EQ(visual.ApplicationVersion, 0u);
        EXPECT_EQ(visual.SplitVertically, 0u);
        // Set back so the whole visual record can be compared with visualDefaults, Changed having
        // used 0 as the non-default value.
        visual.SplitVertically = 1;
        EXPECT_EQ(StoredForm(options, visual), StoredForm(defaults, visualDefaults));
        ASSERT_TRUE(WriteSettings(store, options, visual, WriteScope::Everything).Ok());
    }
    FileStore next(home.StoreFolder(), FileStore::Access::ReadWrite);
    EXPECT_EQ(next.ReadDword(kRecentKey, u"ApplicationVersion"), 553u);
    // A default pair writes as many values, 65, as the changed pair.
    EXPECT_EQ(next.ListValues(kRecentKey).size(), std::size(kChangedDwords) + std::size(kChangedTexts));
    CompareOptions options;
    VisualSettings visual;
    EXPECT_FALSE(ReadAllSettings(next, options, visual));
    EXPECT_EQ(StoredForm(options, visual), StoredForm(defaults, visualDefaults));
}

TEST(StoreSettingsTest, OtherVersionResetsSettingsButKeepsWindowAndFolders)
{
    struct Case {
        const char* why;
        bool storeVersionAsText;
        std::uint32_t version;
    };
    const Case cases[] = {
        {"the previous version", false, 552},
        {"a later version", false, 554},
        {"a version stored as text counts as none", true, 553},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Changed changed;
        MemoryStore store;
        WriteSettings(store, changed.options, changed.visual, WriteScope::Everything);
        if (c.storeVersionAsText)
            store.WriteSz(kRecentKey, u"ApplicationVersion", u"553");
        else
            store.WriteDword(kRecentKey, u"ApplicationVersion", c.version);

        CompareOptions options;
        VisualSettings visual;
        // true in every row: 552, 554 and a version stored as text all differ from the current
        // DWORD version, so the read resets instead of taking the stored values.
        EXPECT_TRUE(ReadAllSettings(store, options, visual));

        // Only what the reset keeps survives.
        CompareOptions wantOptions;
        // The schema path is the one record value expected to survive the reset; every other
        // option is a default, so CompareLevel comes back as 3.
        wantOptions.SetPathToExternalSchema(u"/schemas/main.xsd");
        VisualSettings wantVisual = changed.visual;
        wantVisual.Reset();
        // The version field takes the stored number even when it causes the reset; a version
        // stored as text reads as 0.
        wantVisual.ApplicationVersion = c.storeVersionAsText ? 0 : c.version;
        EXPECT_EQ(visual, wantVisual);
        EXPECT_EQ(StoredForm(options, visual), StoredForm(wantOptions, wantVisual));
        // The window edges survive VisualSettings::Reset, as wantVisual shows by starting from the
        // changed values.
        EXPECT_EQ(visual.LeftMainPos, -8);
        EXPECT_EQ(visual.BottomMainPos, 600);
        EXPECT_EQ(options.CompareLevel, 3u);
    }
}

TEST(StoreSettingsTest, ValuesOfTheWrongTypeOrUnfitTextAreIgnored)
{
    struct Case {
        const char* why;
        std::u16string_view name;
        bool asText;
        std::u16string_view text;
        std::uint32_t dword;
    };
    const Case cases[] = {
        {"level as text", u"CompareLevel", true, u"2", 0},
        {"parser switch as text", u"DoNamespaces", true, u"1", 0},
        {"boolean as text", u"IgnoreOrderElements", true, u"1", 0},
        {"decimal places as text", u"DecimalPlaces", true, u"5", 0},
        {"line end as text", u"EndOfLine", true, u"3", 0},
        {"encoding as a number", u"EncodingString", false, u"", 3},
        {"schema path as a number", u"PathToExternalSchema", false, u"", 7},
        {"empty schema path", u"PathToExternalSchema", true, u"", 0},
        {"schema path of 260 characters", u"PathToExternalSchema", true, std::u16string_view(), 260},
        {"window edge as text", u"LeftMainPos", true, u"5", 0},
        {"folder as a number", u"LeftDir", false, u"", 1},
        {"empty application", u"ExternalApplication", true, u"", 0},
        {"auto scroll as text", u"AutoScroll", true, u"1", 0},
    };
    // Each row stores one bad value beside the current version, so no reset happens (false) and
    // both records must stay exactly as they were. A row with null text stores this 260-character
    // path instead.
    const std::u16string tooLong(260, u'x');
    Changed changed;
    // The start values differ from the bad ones (level 1 against the text '2', a real path against
    // the empty or long one), so any value taken would show.
    changed.options.SetPathToExternalSchema(u"/kept/schema.xsd");
    changed.options.SetCompareLevel(1);
    changed.visual.ApplicationVersion = kApplicationVersion;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryStore store;
        store.WriteDword(kRecentKey, u"ApplicationVersion", kApplicationVersion);
        if (!c.asText)
            store.WriteDword(kRecentKey, c.name, c.dword);
        else
            store.WriteSz(kRecentKey, c.name, c.text.data() ? c.text : std::u16string_view(tooLong));

        CompareOptions options = changed.options;
        VisualSettings visual = changed.visual;
        EXPECT_FALSE(ReadAllSettings(store, options, visual));
        EXPECT_EQ(visual, changed.visual);
        EXPECT_EQ(StoredForm(options, visual), StoredForm(changed.options, changed.visual));
    }
}

TEST(StoreSettingsTest, LongestRecordTextIsTaken)
{
    MemoryStore store;
    // '/s/', 252 'a' and '.xsd' make 259 characters, one fewer than the 260 the previous test
    // rejects.
    const std::u16string path = u"/s/" + std::u16string(252, u'a') + u".xsd";
    ASSERT_EQ(path.size(), 259u);
    store.WriteSz(kRecentKey, u"PathToExternalSchema", path);
    CompareOptions options;
    ReadCompareSettings(store, options);
    EXPECT_EQ(options.PathToExternalSchema(), path);
}

TEST(StoreSettingsTest, NumbersAreTakenAsStored)
{
    MemoryStore store;
    store.Update([](StoreTree& tree) {
        tree.SetDword(kRecentKey, u"SchemaFullChecking", 0x100);  // non-zero beyond the low byte
        tree.SetDword(kRecentKey, u"DoSchema", 0);
        tree.SetDword(kRecentKey, u"IgnoreValues", 5);
        tree.SetDword(kRecentKey, u"CompareLevel", 7);
        tree.SetDword(kRecentKey, u"DecimalPlaces", 0xFFFFFFFF);
        tree.SetDword(kRecentKey, u"SignificantFigures", 40);
    });
    // Numbers are taken as whole DWORDs without range checks. 0x100 counts as true, unlike the
    // font's byte fields, 5 and 40 stay as they are, and 0xFFFFFFFF becomes DecimalPlaces -1.
    // Level 7 is kept while the limits stay those of level 1.
    CompareOptions options;
    options.SetCompareLevel(1);
    options.DecimalPlaces = 3;
    ReadCompareSettings(store, options);

    EXPECT_TRUE(options.SchemaFullChecking);
    EXPECT_FALSE(options.DoSchema);
    EXPECT_EQ(options.IgnoreValues, 5u);
    EXPECT_EQ(options.CompareLevel, 7u);
    EXPECT_EQ(options.Limits().unpairedBelow, 11u) << "an unknown level keeps the previous limits";
    EXPECT_EQ(options.DecimalPlaces, -1);
    EXPECT_EQ(options.SignificantFigures, 40u);
}

// Every mode from 0 to 3 must survive a round trip although NormalizeDate holds only 0 or 1, so
// the rest of the mode comes back through the other stored values.
TEST(StoreSettingsTest, DateModeSurvivesItsTwoStoredValues)
{
    for (std::uint32_t mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        CompareOptions written;
        written.SetNormalizeDate(mode);
        MemoryStore store;
        WriteSettings(store, written, VisualSettings{}, WriteScope::Comparison);
        EXPECT_EQ(store.ReadDword(kRecentKey, u"NormalizeDate"), mode != 0 ? 1u : 0u);

        CompareOptions read;
        ReadCompareSettings(store, read);
        EXPECT_EQ(read.EffectiveDateMode(), mode);
    }
}

TEST(StoreSettingsTest, LineEndStaysOnlyWithASupportedEncoding)
{
    struct Case {
        const char* why;
        std::u16string_view stored;  // null: no EncodingString value
        std::uint32_t endOfLine;
        std::u16string_view wantName;
        std::uint32_t wantEndOfLine;
    };
    const Case cases[] = {
        {"no encoding", u"<none>", 2, u"<none>", 1},
        {"supported encoding", u"UTF-8", 2, u"UTF-8", 2},
        {"no line end with a supported encoding", u"utf-16be", 0, u"utf-16be", 0},
        {"unknown encoding", u"klingon", 3, u"<none>", 1},
        {"line end without any encoding value", std::u16string_view(), 2, u"<none>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MemoryStore store;
        store.WriteDword(kRecentKey, u"EndOfLine", c.endOfLine);
        if (c.stored.data())
            store.WriteSz(kRecentKey, u"EncodingString", c.stored);
        CompareOptions options;
        ReadCompareSettings(store, options);
        EXPECT_EQ(options.EncodingString, c.wantName);
        EXPECT_EQ(options.EndOfLine, c.wantEndOfLine);
    }
}

// Values under any key but kRecentKey are not read, so the changed record keeps every field,
// CompareLevel 1 included.
TEST(StoreSettingsTest, MissingKeyLeavesTheRecord)
{
    MemoryStore store;
    store.WriteDword(u"Other", u"CompareLevel", 0);
    Changed changed;
    CompareOptions options = changed.options;
    ReadCompareSettings(store, options);
    EXPECT_EQ(StoredForm(options, changed.visual), StoredForm(changed.options, changed.visual));
}

// The library opens the user's store read-only and only reads it.
TEST(StoreSettingsTest, LibraryReadNeverWrites)
{
    enum class Start { Written, Unparsable, Missing };
    struct Case {
        const char* why;
        Start start;
        std::uint32_t wantLevel;
    };
    const Case cases[] = {
        {"store written by the visual program", Start::Written, 1},
        {"store file that cannot be parsed", Start::Unparsable, 3},
        {"no store yet", Start::Missing, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ConfigHome home;
        const std::string file = home.StoreFolder() + "/" + FileStore::kFileName;
        if (c.start == Start::Written) {
            FileStore writer(home.StoreFolder(), FileStore::Access::ReadWrite);
            Changed changed;
            ASSERT_TRUE(WriteSettings(writer, changed.options, changed.visual, WriteScope::Everything).Ok());
        } else if (c.start == Start::Unparsable) {
            std::filesystem::create_directories(home.StoreFolder());
            // This file holds a DWORD value that is not a number; its row expects the default
            // level 3, the same as when no store exists.
            std::ofstream(file, std::ios::binary) << "[Recent]\nCompareLevel=dword:oops\n";
        }
        // Existence, file bytes and folder entries are captured before the read so that anything
        // the library creates, changes or leaves behind shows below.
        const bool existed = std::filesystem::exists(home.StoreFolder());
        const std::string before = ReadFile(file);
        const std::vector<std::string> entriesBefore = FolderEntries(home.StoreFolder());

        RecordingSink sink;
        MessageRouter router(&sink);
        router.SetConsoleOutput(false);
        FileStore store = OpenStoreForLibrary(&router);
        CompareOptions options;
        ReadCompareSettings(store, options);
        // Level 1 comes from the written store; the other two rows keep the record's default of 3.
        EXPECT_EQ(options.CompareLevel, c.wantLevel);

        EXPECT_EQ(std::filesystem::exists(home.StoreFolder()), existed);
        EXPECT_EQ(ReadFile(file), before);
        // Comparing the entry list also catches temporary or lock files the open might leave.
        EXPECT_EQ(FolderEntries(home.StoreFolder()), entriesBefore);
    }
}

}  // namespace
}  // namespace velmark
