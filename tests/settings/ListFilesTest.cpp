/*
 * Exercises the rule lists kept by Rules. SaveListToFile appends one list kind under a header
 * line, LoadOptions with a group mask reads back only that kind, and ApplySettingsBytes fills the
 * lists from text. Env wires one CompareOptions, NameTable and Rules to a MessageRouter that
 * records messages instead of printing them, so a test can check both the lists and any error
 * shown. The last test checks the order of folders in which the default ignore file is looked for.
 */
#include "settings/Settings.h"

#include "SettingsTestSupport.h"
#include "engine/rules/Rules.h"
#include "platform/Terminal.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

struct Env {
    // With console output off, errors reach only the recording sink, where the tests count them.
    Env() { router.SetConsoleOutput(false); }

    bool Load(const std::string& path, uint32_t groups) { return LoadOptions(path, groups, target); }
    void Apply(std::string_view text) { ApplySettingsBytes(text, AllSettingsGroups, target); }
    SaveListResult Save(const std::string& path, ListKind kind) { return SaveListToFile(path, rules, kind, router); }

    CompareOptions options;
    NameTable names;
    // Rules is built from names and options, which are declared above it and so are constructed
    // first.
    Rules rules{names, options};
    RecordingSink sink;
    MessageRouter router{&sink};
    // target comes last because it refers to options, router and rules.
    SettingsTarget target{options, router, &rules};
};

TEST(ListFiles, TwoSavesAppendWithTheirHeaders)
{
    test::ScratchFolder folder;
    const std::string path = folder / "lists.txt";
    Env env;
    env.Apply("IgnoreElement=catalog>book>price 2\n"
              "Condition=currency 0 3 0 EUR\n"
              "IgnoreElement=timestamp\n"
              "CommonIgnoredAttributes=id guid\n"
              "KeyElement=catalog>book>isbn\n"
              "KeyAttribute=catalog>author|code\n");
    // Each save appends, and a blank line separates the two blocks. The ignored list carries its
    // conditions and the common ignored attributes, the key list carries the key attribute, and
    // every line ends in CR LF even though the input used LF.
    ASSERT_EQ(env.Save(path, ListKind::IgnoredElements), SaveListResult::Saved);
    ASSERT_EQ(env.Save(path, ListKind::KeyElements), SaveListResult::Saved);
    EXPECT_EQ(test::ReadFile(path),
              "#These rows were added by Quarnel\r\n"
              "IgnoreElement=catalog>book>price 2\r\n"
              "Condition=currency 0 3 0 EUR\r\n"
              "IgnoreElement=timestamp\r\n"
              "CommonIgnoredAttributes=id guid\r\n"
              "\r\n"
              "#These rows were added by Quarnel\r\n"
              "KeyElement=catalog>book>isbn\r\n"
              "KeyAttribute=catalog>author|code\r\n");
    EXPECT_TRUE(env.sink.Messages().empty());
}

TEST(ListFiles, SaveThenLoadGivesTheSameLists)
{
    // Kinds 0 to 5 appear with and without extra words, including a doubled blank, and with
    // conditions after kinds 4 and 5, so the test checks that all of these save and read back as
    // the same text.
    const std::string lists =
        "IgnoreElement=a>b\n"                       // kind 0 is written without a kind
        "IgnoreElement=c 1\n"
        "IgnoreElement=a>d 3\n"
        "IgnoreElement=e 4 x  y\n"
        "Condition=$TEXT$ 1 4 1 abc\n"
        "IgnoreElement=f 5 z\n"
        "Condition=z 0 0 0 12\n"
        "CommonIgnoredAttributes=id guid\n"
        "KeyElement=r>s>k\n"
        "KeyElement=top\n"
        "KeyAttribute=r>t|code\n"
        "EntireElement=r>s\n"
        "EntireElement=r>u\n";
    test::ScratchFolder folder;
    Env source;
    source.Apply(lists);
    for (ListKind kind : {ListKind::IgnoredElements, ListKind::KeyElements, ListKind::EntireElements}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Each kind gets its own file, so each load sees exactly one save.
        const std::string path = folder / ("list" + std::to_string(static_cast<int>(kind)));
        ASSERT_EQ(source.Save(path, kind), SaveListResult::Saved);
        Env copy;
        // GroupOf gives the group bit for the lines of that kind, so the copy loads no other list.
        ASSERT_TRUE(copy.Load(path, GroupOf(kind)));
        EXPECT_EQ(ListEntriesText(copy.rules, kind), ListEntriesText(source.rules, kind));
        // Only the lines of the kind asked for were read.
        for (ListKind other : {ListKind::IgnoredElements, ListKind::KeyElements, ListKind::EntireElements}) {
            if (other != kind) {
                EXPECT_EQ(ListEntriesText(copy.rules, other), u"");
            }
        }
    }
    // A rule without a kind is stored as kind 0. The saved text is 17 characters of the rule, then
    // CR LF, then the next line's "I": no kind number is appended.
    EXPECT_EQ(source.rules.IgnoreRules().At(0).kind, 0);
    EXPECT_EQ(ListEntriesText(source.rules, ListKind::IgnoredElements).substr(0, 20), u"IgnoreElement=a>b\r\nI");
}

TEST(ListFiles, ConditionLines)
{
    // A Condition line attaches to the rule accepted most recently. In the fourth case the
    // repeated "a" is rejected, so the condition goes to "b". Keys are matched without regard to
    // case or blanks.
    struct Case {
        const char* why;
        std::string_view text;
        std::u16string_view want;
    } cases[] = {
        {"a condition applies to the rule just added", "IgnoreElement=a\nCondition=x 0 3 0 v\n",
         u"IgnoreElement=a\r\nCondition=x 0 3 0 v\r\n"},
        {"an empty condition value sets no condition", "IgnoreElement=a\nCondition=x 0 3 0 \n",
         u"IgnoreElement=a\r\n"},
        {"no rule is current: ignored", "Condition=x 0 3 0 v\nIgnoreElement=a\n", u"IgnoreElement=a\r\n"},
        {"after a rejected line, the rule current before takes it",
         "IgnoreElement=a\nIgnoreElement=b\nIgnoreElement=a\nCondition=x 0 3 0 v\n",
         u"IgnoreElement=a\r\nIgnoreElement=b\r\nCondition=x 0 3 0 v\r\n"},
        {"keys in any case and with blanks", "ignore element = a\n c o n d i t i o n=x 0 3 0 v\n",
         u"IgnoreElement=a\r\nCondition=x 0 3 0 v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Env env;
        env.Apply(c.text);
        EXPECT_EQ(ListEntriesText(env.rules, ListKind::IgnoredElements), c.want);
    }
}

TEST(ListFiles, LoadingTwiceAddsNoDuplicates)
{
    test::ScratchFolder folder;
    const std::string path = folder / "keys.txt";
    test::WriteFile(path, "KeyElement=a>b>k\r\nKeyElement=a>c>k\r\nKeyAttribute=a>b|id\r\nEntireElement=a>b\r\n");
    Env env;
    // The second load of the same file adds no entry that is already present; the single key
    // attribute stays "a>b|id".
    ASSERT_TRUE(env.Load(path, KeyLines | EntireElementLines));
    ASSERT_TRUE(env.Load(path, KeyLines | EntireElementLines));
    EXPECT_EQ(env.rules.KeyElements().Count(), 2u);
    EXPECT_EQ(env.rules.EntireElements().Count(), 1u);
    EXPECT_EQ(env.rules.KeyAttribute().ToText(), u"a>b|id");
}

TEST(ListFiles, EmptyListsAreNotSaved)
{
    test::ScratchFolder folder;
    Env env;
    // With every list empty, each kind reports NothingToSave and no file is created.
    for (ListKind kind : {ListKind::IgnoredElements, ListKind::KeyElements, ListKind::EntireElements})
        EXPECT_EQ(env.Save(folder / "lists.txt", kind), SaveListResult::NothingToSave);
    EXPECT_FALSE(std::filesystem::exists(folder / "lists.txt"));

    // A list holding only its single-line part still has something to save.
    env.Apply("CommonIgnoredAttributes=id\nKeyAttribute=a|b\n");
    // Only the common ignored attributes, or only the key attribute, is enough for a list to be
    // saved.
    EXPECT_EQ(env.Save(folder / "lists.txt", ListKind::IgnoredElements), SaveListResult::Saved);
    EXPECT_EQ(env.Save(folder / "lists.txt", ListKind::KeyElements), SaveListResult::Saved);
}

TEST(ListFiles, FileThatCannotBeOpenedShowsTheSystemError)
{
    test::ScratchFolder folder;
    Env env;
    env.Apply("EntireElement=a\n");
    // Both a path under a missing folder and a path that is itself a folder fail. Each failure
    // sends one message, and the first names the operation and the file.
    EXPECT_EQ(env.Save(folder / "missing/lists.txt", ListKind::EntireElements), SaveListResult::Failed);
    EXPECT_EQ(env.Save(folder.Path(), ListKind::EntireElements), SaveListResult::Failed);  // a folder
    ASSERT_EQ(env.sink.Messages().size(), 2u);
    EXPECT_NE(env.sink.Messages()[0].text.find(u"OpenFileToAppend"), std::u16string::npos);
    EXPECT_NE(env.sink.Messages()[0].text.find(u"lists.txt"), std::u16string::npos);
}

TEST(ListFiles, SavedNonAsciiNamesReadBack)
{
    test::ScratchFolder folder;
    const std::string path = folder / "lists.txt";
    Env source;
    source.rules.EntireElements().AddFromText(u"caf\u00e9>\u65e5\u672c");
    ASSERT_EQ(source.Save(path, ListKind::EntireElements), SaveListResult::Saved);
    // Non-ASCII names are written in UTF-8 and read back to the same UTF-16 text.
    EXPECT_NE(test::ReadFile(path).find("EntireElement=caf\xC3\xA9>\xE6\x97\xA5\xE6\x9C\xAC\r\n"), std::string::npos);
    Env copy;
    ASSERT_TRUE(copy.Load(path, EntireElementLines));
    ASSERT_EQ(copy.rules.EntireElements().Count(), 1u);
    EXPECT_EQ(copy.rules.EntireElements().At(0).text, u"caf\u00e9>\u65e5\u672c");
}

TEST(DefaultIgnoreFile, BesideTheProgramThenTheGivenFolderThenTheDataFolder)
{
    // A scratch folder stands in for an installed program's bin folder, so nothing is written
    // beside the test programs, which other tests running at the same time read.
    namespace fs = std::filesystem;
    test::ScratchFolder root;
    const std::string bin = root / "bin";
    const std::string given = root / "given";
    fs::create_directories(bin);
    fs::create_directories(given);
    const std::string besideProgram = bin + "/" + kDefaultIgnoreFileName;
    const std::string inGiven = given + "/" + kDefaultIgnoreFileName;
    // The data folder is found relative to the scratch bin folder, as an installed program would
    // find it. It is created only after the first checks, so at first no file exists anywhere.
    const fs::path dataFolder = (fs::path(bin) / VELMARK_DATA_DIR_FROM_BIN).lexically_normal();
    const std::string installed = bin + "/" VELMARK_DATA_DIR_FROM_BIN "/" + kDefaultIgnoreFileName;
    // A default ignore file already in the installed data folder could be found instead of the
    // scratch files, so the test is skipped.
    if (fs::exists(VELMARK_DATA_DIR "/" + std::string(kDefaultIgnoreFileName)))
        GTEST_SKIP() << "an installed default ignore file is present";

    // None exists: the path beside the program, or in the given folder when the program's is unknown.
    EXPECT_EQ(DefaultIgnoreFilePathFor(bin, given), besideProgram);
    // With no program folder and no file anywhere, the path in the given folder is returned.
    EXPECT_EQ(DefaultIgnoreFilePathFor({}, given), inGiven);

    fs::create_directories(dataFolder);
    test::WriteFile(installed, "IgnoreElement=a\n");
    // Only the installed file exists, so it is the one returned.
    EXPECT_EQ(DefaultIgnoreFilePathFor(bin, given), installed);
    test::WriteFile(inGiven, "IgnoreElement=b\n");
    EXPECT_EQ(DefaultIgnoreFilePathFor(bin, given), inGiven);  // the given folder comes first
    // Without a given folder, the lookup goes from the program's folder to the installed data
    // folder.
    EXPECT_EQ(DefaultIgnoreFilePathFor(bin, {}), installed);
    test::WriteFile(besideProgram, "IgnoreElement=c\n");
    EXPECT_EQ(DefaultIgnoreFilePathFor(bin, given), besideProgram);  // and the program's own folder first of all

    // The real program's folder is the test program's, which has none.
    EXPECT_EQ(DefaultIgnoreFilePath(), ExecutableDir() + "/" + kDefaultIgnoreFileName);
}

}  // namespace
}  // namespace velmark
