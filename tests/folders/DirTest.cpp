/*
 * Exercises the folder comparison walk end to end. Each test builds a scratch tree with an L and
 * an R folder, runs a whole scan, and checks the rows, totals and message boxes that result. Most
 * tests go through test::Scan, which reads each row as "left | right | code" with the scratch root
 * cut off. A FakeComparer stands in for the library: it answers 0 unless told otherwise and
 * records every Compare and ClearMem call. Two tests call ComparisonWorker::Run themselves so they
 * can use their own sink and read row objects instead of row text.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "folders/scan/Dir.h"
#include "FoldersTestSupport.h"

namespace velmark {
namespace {

using test::Node;
using test::NodeKind;
using Rows = std::vector<std::string>;

// Puts the four counters in one string, so a failure prints all of them side by side.
std::string Totals(const FolderTotals& t)
{
    return std::to_string(t.identical) + " identical, " + std::to_string(t.different) + " different, " +
           std::to_string(t.missing) + " missing, " + std::to_string(t.errors) + " errors";
}

// Joins the text of every message box, each ended by ';', so a test can search the whole list with
// one find or match it against one literal.
std::string Boxes(const std::vector<Message>& messages)
{
    std::string text;
    for (const Message& message : messages)
        text += ToUtf8(message.text) + ";";
    return text;
}

// Left a.xml and B.xml meet right A.XML and d.xml. Names pair regardless of case, so a.xml meets
// A.XML, while B.xml and d.xml have no partner. Rows come in the case-insensitive order a, B, d,
// and a missing side stays empty in the row text.
TEST(DirTest, PairsByNameInSetOrder)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"L/B.xml"}, {"R/A.XML"}, {"R/d.xml"}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(false), comparer);
    EXPECT_EQ(scan.rows, (Rows{"L/a.xml | R/A.XML | 0", "L/B.xml |  | 5", " | R/d.xml | 5"}));
    // The pair counts as two identical files and each lone file as one missing file, so the total
    // is 4.
    EXPECT_EQ(Totals(scan.totals), "2 identical, 0 different, 2 missing, 0 errors");
    EXPECT_EQ(scan.totals.Total(), 4);
    // Only the pair reaches the comparer, each path spelled as found on its own side; the '-'
    // shows that no options file was passed.
    EXPECT_EQ(comparer.calls, Rows{root / "L/a.xml|" + root / "R/A.XML|-"}) << "each side keeps its own spelling";
    EXPECT_EQ(comparer.clearMemCalls, 1);
}

TEST(DirTest, ResultCodesAreClassifiedAndCounted)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/c0.xml"}, {"L/c1.xml"}, {"L/c2.xml"}, {"L/c3.xml"}, {"L/c4.xml"}, {"L/c5.xml"},
                                  {"L/c6.xml"}, {"L/c9.xml"}, {"R/c0.xml"}, {"R/c1.xml"}, {"R/c2.xml"}, {"R/c3.xml"},
                                  {"R/c4.xml"}, {"R/c5.xml"}, {"R/c6.xml"}, {"R/c9.xml"}});
    test::FakeComparer comparer;
    // Each answer is the digit in the left file name. For ".../c9.xml" the character at size-5 is
    // '9', so the result is 9; the right path is ignored.
    comparer.answer = [](const std::string& first, const std::string&) { return first[first.size() - 5] - '0'; };
    RunSettings settings = test::Settings(false);
    // Set so the first call can be checked to pass this file as its third argument.
    settings.optionsFile = u"/opts/settings.txt";
    const auto scan = test::Scan(root.Path(), settings, comparer);
    // The eight pairs come in name order c0..c6, c9, so index 5 is c5.
    ASSERT_EQ(scan.rows.size(), 8u);
    EXPECT_EQ(scan.rows[5], "L/c5.xml | R/c5.xml | 5") << "result 5 for two existing files is a missing row";
    // Of the 13 counted files, c0 gives 2 identical and c5 gives 1 missing. The six other codes
    // spread as 4 different (two pairs) and 6 errors (three pairs), which leaves one code counted
    // nowhere.
    EXPECT_EQ(Totals(scan.totals), "2 identical, 4 different, 1 missing, 6 errors")
        << "a pair counts two files, result 5 one, an unknown code none";
    EXPECT_EQ(comparer.calls[0], root / "L/c0.xml|" + root / "R/c0.xml|/opts/settings.txt");
}

TEST(DirTest, FileMatchedByTwoPatternsIsComparedOnce)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"L/b.cfg"}, {"L/c.txt"}, {"R/a.xml"}, {"R/b.cfg"}});
    test::FakeComparer comparer;
    // The filter has blanks around a pattern and an empty piece between semicolons. a.xml matches
    // both '*.xml' and 'a*' yet gives one row and one call, b.cfg pairs through '*.cfg', and c.txt
    // matches nothing.
    const auto scan = test::Scan(root.Path(), test::Settings(false, u" *.xml ; ;*.cfg;a*"), comparer);
    EXPECT_EQ(scan.rows, (Rows{"L/a.xml | R/a.xml | 0", "L/b.cfg | R/b.cfg | 0"}));
    EXPECT_EQ(comparer.calls.size(), 2u);
}

TEST(DirTest, SubFoldersPresentOnBothSidesOnly)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/top.txt"},          // no matching file at the top: no folder row
                                  {"L/both/x.xml"},      {"R/both/x.xml"},
                                  {"L/both/deep/y.xml"}, {"R/both/deep/y.xml"},
                                  {"L/leftonly/z.xml"},  {"R/rightonly/w.xml"},
                                  {"R/afile/"},          {"L/afile"}});  // a file on the left, a folder on the right
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // Folder rows (code 10) come before the files they hold, and deep/ follows x.xml of both/.
    // leftonly and rightonly give no row, and neither does afile, which is a file on one side and
    // a folder on the other.
    EXPECT_EQ(scan.rows, (Rows{"L/both/ | R/both/ | 10", "L/both/x.xml | R/both/x.xml | 0",
                               "L/both/deep/ | R/both/deep/ | 10", "L/both/deep/y.xml | R/both/deep/y.xml | 0"}));
    EXPECT_EQ(Totals(scan.totals), "4 identical, 0 different, 0 missing, 0 errors");
    EXPECT_EQ(comparer.clearMemCalls, 1) << "the series ends once per run, not per folder";

    // The same tree walked flat: only top.txt lies at the top, and the default *.xml filter leaves
    // it out.
    const auto flat = test::Scan(root.Path(), test::Settings(false), comparer);
    EXPECT_TRUE(flat.rows.empty()) << "without sub-folders nothing below the top is seen";
}

TEST(DirTest, NamesDifferingInCaseAreNeverDropped)
{
    test::ScratchFolder root;
    // The left holds three pairs of case-only twins; the right holds a.xml, A.xml, B.XML and
    // c.xml.
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"L/A.xml"}, {"L/b.xml"}, {"L/B.xml"}, {"L/c.xml"}, {"L/C.XML"},
                                  {"R/a.xml"}, {"R/A.xml"}, {"R/B.XML"}, {"R/c.xml"}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(false), comparer);
    // Exact spellings pair first (A with A, a with a, c with c). The rest pair in sorted order, so
    // B.xml takes B.XML, and b.xml and C.XML stay alone. Rows still appear in sorted order, with
    // twins in byte order.
    EXPECT_EQ(scan.rows, (Rows{"L/A.xml | R/A.xml | 0", "L/a.xml | R/a.xml | 0",  // same spelling pairs
                               "L/B.xml | R/B.XML | 0", "L/b.xml |  | 5",         // then in order
                               "L/C.XML |  | 5", "L/c.xml | R/c.xml | 0"}));
    // Four pairs count 8 files and the two lone files add 2, so all 6 left and 4 right files are
    // counted.
    EXPECT_EQ(scan.totals.Total(), 10) << "every file found is counted";
}

TEST(DirTest, FilesThatCannotBeReadDoNotStopTheRun)
{
    test::ScratchFolder root;
    // A FIFO, a link to /dev/null and a dangling link each face a regular file on the right.
    test::BuildTree(root.Path(), {{"L/fifo.xml", NodeKind::Fifo}, {"R/fifo.xml"},
                                  {"L/dev.xml", NodeKind::Link, "/dev/null"}, {"R/dev.xml"},
                                  {"L/broken.xml", NodeKind::Link, "nowhere"}, {"R/broken.xml"},
                                  {"L/ok.xml"}, {"R/ok.xml"}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(false), comparer);
    // Each of the three gets result 5, like a missing file, and the rows keep name order.
    EXPECT_EQ(scan.rows, (Rows{"L/broken.xml | R/broken.xml | 5", "L/dev.xml | R/dev.xml | 5",
                               "L/fifo.xml | R/fifo.xml | 5", "L/ok.xml | R/ok.xml | 0"}));
    EXPECT_EQ(comparer.calls.size(), 1u) << "only regular files reach the library";
}

TEST(DirTest, LinkLoopsAreReportedNotFollowed)
{
    test::ScratchFolder root;
    // In L/s, 'up' points to L and 'self' points to L/s, and both folders are being walked. On the
    // right, 'up' also loops while 'self' is a plain folder.
    test::BuildTree(root.Path(), {{"L/s/a.xml"}, {"R/s/a.xml"},
                                  {"L/s/up", NodeKind::Link, ".."}, {"R/s/up", NodeKind::Link, ".."},
                                  {"L/s/self", NodeKind::Link, "."}, {"R/s/self", NodeKind::Folder}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // Neither link gives a folder row, and the top gets none either since it holds no matching
    // file.
    EXPECT_EQ(scan.rows, (Rows{"L/s/ | R/s/ | 10", "L/s/a.xml | R/s/a.xml | 0"}));
    const std::string boxes = Boxes(scan.messages);
    // A box reads location, path and system message joined by newlines; 'up' carries the system's
    // loop message.
    EXPECT_NE(boxes.find("Dir::Iterate\n" + root / "L/s/up/\nToo many levels of symbolic links;"), std::string::npos)
        << boxes;
    // For 'self' only the location and path are checked, not the message text.
    EXPECT_NE(boxes.find("Dir::Iterate\n" + root / "L/s/self/\n"), std::string::npos) << boxes;
}

TEST(DirTest, FolderThatVanishesIsReportedAndTheRunGoesOn)
{
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"L/gone/x.xml"}, {"R/gone/x.xml"}});
    test::FakeComparer comparer;
    // The first comparison, of the top a.xml, deletes L/gone after both sides have listed it as a
    // sub-folder. The rows show that a folder's files are compared before its sub-folders are
    // entered, so the walk finds gone missing.
    comparer.answer = [&](const std::string&, const std::string&) {
        std::filesystem::remove_all(root / "L/gone");
        return 0;
    };
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // gone gets no folder row, and its x.xml gets no row at all.
    EXPECT_EQ(scan.rows, (Rows{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0"}));
    // Exactly one box is raised, for the left folder, and it ends with the no-such-file message.
    EXPECT_EQ(Boxes(scan.messages), "Dir::Iterate\n" + root / "L/gone/\nNo such file or directory;");
}

// Linux paths are not limited to 259 units: longer ones are listed and compared like others.
TEST(DirTest, PathsLongerThan259UnitsAreListedAndCompared)
{
    test::ScratchFolder root;
    // A 254-unit name, which inside the 200-unit folder gives a path well past 259 units.
    const std::string longName = std::string(250, 'n') + ".xml";
    const std::string deep = std::string(200, 'd');
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}});
    // The c_str pointers stay valid until the end of this full expression, which outlasts
    // BuildTree's use of them.
    test::BuildTree(root.Path(), {{("L/" + longName).c_str()}, {("R/" + longName).c_str()},
                                  {("L/" + deep + "/" + longName).c_str()}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // The deep folder is only on the left, so by default neither it nor its file is listed, and
    // the comparer runs twice.
    EXPECT_EQ(scan.rows, (Rows{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/" + longName + " | R/" + longName + " | 0"}));
    EXPECT_EQ(comparer.calls.size(), 2u);
    EXPECT_TRUE(scan.messages.empty()) << Boxes(scan.messages);

    RunSettings oneSided = test::Settings(true);
    oneSided.listOneSidedFolders = true;
    const auto listed = test::Scan(root.Path(), oneSided, comparer);
    // With one-sided folders listed, the deep folder (code 11) and then its file, missing on the
    // right, are added at the end.
    ASSERT_EQ(listed.rows.size(), 5u);
    EXPECT_EQ(listed.rows[4], "L/" + deep + "/" + longName + " |  | 5");
}

// A link to a folder outside the compared folder is listed (result 12) and counted, never
// entered: "loop -> .." on both sides used to compare the parent folder with itself. Links that
// stay inside are walked, and links back to a folder being walked keep their box.
TEST(DirTest, LinksLeadingOutOfTheComparedFolderAreListedNotEntered)
{
    test::ScratchFolder root;
    // 'loop' points to the scratch root on both sides. R/ext points to outside while L/ext is a
    // real folder. 'in' points to s, which lies inside the compared folder.
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"outside/o.xml"},
                                  {"L/loop", NodeKind::Link, ".."}, {"R/loop", NodeKind::Link, ".."},
                                  {"L/ext", NodeKind::Folder}, {"R/ext", NodeKind::Link, "../outside"},
                                  {"L/s/b.xml"}, {"R/s/b.xml"},
                                  {"L/in", NodeKind::Link, "s"}, {"R/in", NodeKind::Link, "s"}});
    test::FakeComparer comparer;
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // The copy is sorted so the check does not depend on the order in which links and folders are
    // walked.
    Rows rows = scan.rows;
    std::sort(rows.begin(), rows.end());
    // loop and ext both get result 12 with nothing listed below them, while in/ is walked like s/
    // and gives in/b.xml.
    EXPECT_EQ(rows, (Rows{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/ext/ | R/ext/ | 12", "L/in/ | R/in/ | 10",
                          "L/in/b.xml | R/in/b.xml | 0", "L/loop/ | R/loop/ | 12", "L/s/ | R/s/ | 10",
                          "L/s/b.xml | R/s/b.xml | 0"}));
    // One for each row with result 12.
    EXPECT_EQ(scan.totals.outsideLinks, 2);
    EXPECT_EQ(Totals(scan.totals), "6 identical, 0 different, 0 missing, 0 errors") << "links are not files";
    EXPECT_TRUE(scan.messages.empty()) << Boxes(scan.messages);
}

// Sub-folders on one side only: left out by default (test mode keeps its totals), listed with
// their files as missing when asked for.
TEST(DirTest, OneSidedSubFoldersAreListedWhenAsked)
{
    test::ScratchFolder root;
    // Left-only lonly holds x.xml, a deeper folder with y.xml, and skip.txt, which the filter
    // drops. Right-only ronly holds z.xml and an empty folder.
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"L/lonly/x.xml"}, {"L/lonly/deeper/y.xml"},
                                  {"L/lonly/skip.txt"}, {"R/ronly/z.xml"}, {"R/ronly/empty", NodeKind::Folder}});
    test::FakeComparer comparer;
    // With default settings only the shared top folder and its pair appear.
    EXPECT_EQ(test::Scan(root.Path(), test::Settings(true), comparer).rows,
              (Rows{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0"}));

    RunSettings settings = test::Settings(true);
    settings.listOneSidedFolders = true;
    const auto scan = test::Scan(root.Path(), settings, comparer);
    // Each one-sided folder gets code 11 and each file in it 5, depth first, and an empty folder
    // still gets a row.
    EXPECT_EQ(scan.rows, (Rows{"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/lonly/ |  | 11", "L/lonly/x.xml |  | 5",
                               "L/lonly/deeper/ |  | 11", "L/lonly/deeper/y.xml |  | 5",
                               // right-only folders come after the left's
                               " | R/ronly/ | 11", " | R/ronly/z.xml | 5", " | R/ronly/empty/ | 11"}));
    // x, y and z make 3 missing files. lonly, deeper, ronly and empty make 4 missing folders,
    // counted apart from files.
    EXPECT_EQ(Totals(scan.totals), "2 identical, 0 different, 3 missing, 0 errors");
    EXPECT_EQ(scan.totals.missingFolders, 4);
}

// The listing walk before a run counts what the run will count, without calling the library.
TEST(DirTest, CountingWalkAgreesWithTheRun)
{
    test::ScratchFolder root;
    // Left holds a, b, s/d and only/e; right holds a, c and s/d.
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"L/b.xml"}, {"R/c.xml"}, {"L/s/d.xml"}, {"R/s/d.xml"},
                                  {"L/only/e.xml"}});
    // Records the count and how many rows had arrived when it came, so the test sees that counting
    // ends before any row is sent.
    struct CountingSink : test::KeepingSink {
        std::int32_t counted = -1;
        std::size_t rowsBeforeCount = 0;
        void FilesCounted(std::int32_t files) override
        {
            counted = files;
            rowsBeforeCount = rows.size();
        }
    } sink;
    RunSettings settings = test::Settings(true);
    settings.listOneSidedFolders = true;
    settings.countFirst = true;
    test::FakeComparer comparer;
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    // Run is called directly because test::Scan always uses its own KeepingSink.
    auto left = std::make_unique<Path>(), right = std::make_unique<Path>();
    left->init(FromUtf8(root / "L"), false, router);
    right->init(FromUtf8(root / "R"), false, router);
    const FolderTotals totals = ComparisonWorker::Run(settings, std::move(left), std::move(right), comparer, sink, router);
    EXPECT_EQ(sink.counted, totals.Total());
    // The pairs a and s/d count 2 each, and b, c and only/e count 1 each, which gives 7.
    EXPECT_EQ(sink.counted, 7);
    EXPECT_EQ(sink.rowsBeforeCount, 0u);
    EXPECT_EQ(comparer.calls.size(), 2u) << "the listing walk calls no library";
    EXPECT_EQ(comparer.clearMemCalls, 1);
}

// Each row carries the size and time the walk found, and the length of its compared folder.
TEST(DirTest, RowsCarrySizeTimeAndTheirRoot)
{
    test::ScratchFolder root;
    // Left a.xml holds 8 bytes and right a.xml 4, so the sizes show which side each fact came
    // from; b.xml is a left link to a.xml.
    test::BuildTree(root.Path(), {{"L/s/a.xml", NodeKind::File, "<a>1</a>"}, {"R/s/a.xml", NodeKind::File, "<a/>"},
                                  {"L/s/b.xml", NodeKind::Link, "a.xml"}});
    test::FakeComparer comparer;
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    auto left = std::make_unique<Path>(), right = std::make_unique<Path>();
    left->init(FromUtf8(root / "L"), false, router);
    right->init(FromUtf8(root / "R"), false, router);
    test::KeepingSink sink;
    ComparisonWorker::Run(test::Settings(true), std::move(left), std::move(right), comparer, sink, router);
    // The rows are the s/ folder row, then a.xml, then b.xml.
    ASSERT_EQ(sink.rows.size(), 3u);
    const ResultRow& pair = *sink.rows[1];
    EXPECT_EQ(ToUtf8(pair.Relative()), "s/a.xml");
    EXPECT_TRUE(pair.leftFacts.known && pair.rightFacts.known);
    EXPECT_EQ(pair.leftFacts.size, 8);
    EXPECT_EQ(pair.rightFacts.size, 4);
    struct stat info{};
    ASSERT_EQ(::stat((root / "L/s/a.xml").c_str(), &info), 0);
    // The time is kept in nanoseconds: seconds times 10^9 plus the nanosecond part of st_mtim.
    EXPECT_EQ(pair.leftFacts.modified, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec);
    const ResultRow& linked = *sink.rows[2];
    EXPECT_EQ(ToUtf8(linked.Relative()), "s/b.xml");
    EXPECT_EQ(linked.leftFacts.size, 8) << "a link gives its target's size";
    // There is no right b.xml, so its facts stay unknown.
    EXPECT_FALSE(linked.rightFacts.known);
}

}  // namespace
}  // namespace velmark
