// The comparison report, where it goes, and the result document's file name.
#include "LibraryTestSupport.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace velmark::test {
namespace {

using Report = LibraryTest;

// This builds the opening lines of every report. Fixture yields the same path that Compare passes,
// so it matches the path the report shows.
std::string Header(const std::string& first, const std::string& second)
{
    return "TARVEX has compared two XML files\nFirst file: " + Fixture(first) + "\nSecond file: " + Fixture(second) +
           "\n";
}

TEST_F(Report, TextIsExact)
{
    const std::string boxes = Settings(BoxesOnly());
    // This settings file ignores each note element under shop in both files.
    const std::string noNote = Settings(BoxesOnly() + "IgnoreElement=shop>note\n", "no-note.ini");
    struct Case {
        const char* why;
        std::string first, second, settings;
        std::string text;
        int icon;
    } cases[] = {
        {"identical", "shop.xml", "shop-copy.xml", boxes,
         Header("shop.xml", "shop-copy.xml") + "The two XML files are IDENTICAL !\n", TARVEX_ICON_INFORMATION},
        // identical + different - changed = 3 pairs against the larger document's 6 elements.
        {"similarity against the larger document", "half-first.xml", "half-second.xml", boxes,
         Header("half-first.xml", "half-second.xml") +
             "The two XML files are NOT IDENTICAL !\n2 element(s) were deleted\n2 element(s) were changed\n"
             "0 element(s) were ignored\nSimilarity 50.00%\n",
         TARVEX_ICON_WARNING},
        // The note is ignored in both files: 7 counted elements each, 4 identical pairs, 3 different, 1 changed.
        {"ignored elements are counted", "shop.xml", "shop-changed.xml", noNote,
         Header("shop.xml", "shop-changed.xml") +
             "The two XML files are NOT IDENTICAL !\n0 element(s) were deleted\n3 element(s) were changed\n"
             "2 element(s) were ignored\nSimilarity 85.71%\n",
         TARVEX_ICON_WARNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The boxes are cleared before each case, so each case must produce exactly one box.
        m_boxes.clear();
        Compare(c.first, c.second, 980, {}, c.settings);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].caption, "Comparison result");
        EXPECT_EQ(m_boxes[0].text, c.text);
        EXPECT_EQ(m_boxes[0].icon, c.icon);
    }
}

// Documents large enough to matter, loaded side by side, with identical subtrees counted whole
// when only the report is wanted: the report is the one of the full comparison made for a result
// document.
TEST_F(Report, LargeDocumentsGiveTheSameCountsWithAndWithoutAResultDocument)
{
    // The lambda builds 3000 g groups of 70 e elements each, numbered globally as g*70+e from 0 to
    // 209999. changedEvery appends an x to every multiple of it, and dropEvery omits every
    // multiple of it. A zero turns either one off.
    auto document = [](int changedEvery, int dropEvery) {
        std::string xml = "<r>";
        for (int g = 0; g < 3000; ++g) {
            xml += "<g n=\"" + std::to_string(g) + "\">";
            for (int e = 0; e < 70; ++e) {
                if (dropEvery && (g * 70 + e) % dropEvery == 0)
                    continue;
                const bool changed = changedEvery && (g * 70 + e) % changedEvery == 0;
                xml += "<e>" + std::to_string(g * 70 + e) + (changed ? "x" : "") + "</e>";
            }
            xml += "</g>";
        }
        return xml + "</r>";
    };
    const std::string first = m_dir / "large-first.xml";
    const std::string second = m_dir / "large-second.xml";
    WriteFile(first, document(0, 0));
    // The drops are the multiples of 1999 from 0 to 105*1999=209895, which is 106 elements. That
    // is the deleted count checked below.
    WriteFile(second, document(997, 1999));
    const std::string boxes = Settings(BoxesOnly());
    const std::string result = m_dir / "result.xml";
    // The first call writes a result document. The second call produces only the report, and the
    // test expects both to report the same counts.
    const int withResult = CompareXMLA(first.c_str(), second.c_str(), result.c_str(), 980, boxes.c_str());
    const int reportOnly = CompareXMLA(first.c_str(), second.c_str(), nullptr, 980, boxes.c_str());
    EXPECT_EQ(withResult, 2);
    EXPECT_EQ(reportOnly, withResult);
    // There is one box per call, in call order, so box 0 comes from the call that wrote the result
    // document.
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text, m_boxes[0].text);
    EXPECT_NE(m_boxes[0].text.find("\n106 element(s) were deleted\n"), std::string::npos)
        << m_boxes[0].text;
}

TEST_F(Report, PathsAreShownAsPassed)
{
    const std::string boxes = Settings(BoxesOnly());
    // The % and $HOME in the name must appear unchanged in the report. Formatting or expansion
    // would alter them.
    const std::string odd = m_dir / "100%s $HOME.xml";
    // The odd file is a byte copy of shop.xml, so the comparison is expected to return 0.
    WriteFile(odd, ReadFile(Fixture("shop.xml")));
    const std::string shop = Fixture("shop.xml");
    EXPECT_EQ(CompareXMLA(odd.c_str(), shop.c_str(), nullptr, 980, boxes.c_str()), 0);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "TARVEX has compared two XML files\nFirst file: " + odd + "\nSecond file: " + shop +
                                   "\nThe two XML files are IDENTICAL !\n");
}

TEST_F(Report, ResultDocumentCarriesItWhenAsked)
{
    const std::string settings = Settings(BoxesOnly() + kReportInResultFileKey + "=1\n");
    const std::string result = m_dir / "result.xml";
    EXPECT_EQ(Compare("half-first.xml", "half-second.xml", 986, result, settings), 2);
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::string written = ReadFile(result);
    // The report is embedded as an XML comment with the same text as the box.
    EXPECT_NE(written.find("<!--\n" + m_boxes[0].text + "-->\n"), std::string::npos) << written;
}

TEST_F(Report, SilentCallsStillWriteItIntoTheResultDocument)
{
    // Both console and box output are turned off, but the report is still requested in the result
    // file.
    const std::string settings =
        Settings(std::string(kConsoleOutputKey) + "=0\n" + kMessageBoxOutputKey + "=0\n" + kReportInResultFileKey + "=1\n");
    const std::string result = m_dir / "result.xml";
    EXPECT_EQ(Compare("shop.xml", "shop-copy.xml", 980, result, settings), 0);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(ReadFile(result).find("<!--\n" + Header("shop.xml", "shop-copy.xml") +
                                    "The two XML files are IDENTICAL !\n-->\n"),
              std::string::npos);
}

TEST_F(Report, ResultPathWithoutAnyDotGetsXml)
{
    // A dot anywhere in the path, the folder included, would leave this call outside the case
    // under test.
    if (m_dir.Path().find('.') != std::string::npos)
        GTEST_SKIP() << "the temporary folder's path holds a dot";
    const std::string boxes = Settings(BoxesOnly());
    // The result path has no extension, so the document is expected under the same path with .xml
    // appended.
    EXPECT_EQ(Compare("shop.xml", "shop-changed.xml", 980, m_dir / "differences", boxes), 1);
    EXPECT_TRUE(std::filesystem::exists(m_dir / "differences.xml"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "differences"));
}

// A call without flags, made in a process of its own: with a controlling terminal the report goes
// to standard output and no box is shown; without one it is shown as a box and nothing is printed.
struct Routed {
    // printed holds everything the child wrote to standard output. boxes holds the child's exit
    // status, which is -1 when the pipe failed or the child did not exit normally.
    std::string printed;
    int boxes = -1;
};

int CountBox(void* user, const char*, const char*, int, int)
{
    ++*static_cast<int*>(user);
    return TARVEX_ANSWER_OK;
}

// The child exits with this status when no pseudo-terminal can be set up. It exits with 101 when
// the comparison did not return 0.
constexpr int kNoTerminal = 100;

Routed RunWithoutFlags(bool withTerminal)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    // Output this process still buffers would otherwise be copied into the child and printed there.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // setsid makes the child a session leader without a controlling terminal, so the result
        // does not depend on how the tests were started.
        setsid();  // no controlling terminal from here on
        if (withTerminal) {
            // The first terminal a session leader opens becomes its controlling terminal.
            const int master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || open(ptsname(master), O_RDWR) < 0)
                _exit(kNoTerminal);
        }
        // In both runs standard output is the pipe, so only the controlling terminal differs
        // between them.
        dup2(out[1], STDOUT_FILENO);
        int boxes = 0;
        TarvexSetMessageSink(CountBox, &boxes);
        const int code = CompareXMLA(Fixture("shop.xml").c_str(), Fixture("shop-copy.xml").c_str(), nullptr, 980, nullptr);
        // _exit skips stdio flushing, so an unflushed report would be lost.
        std::fflush(stdout);
        // The exit status carries the number of boxes shown.
        _exit(code == 0 ? boxes : 101);
    }
    // Closing the parent's write end lets the read loop see end of file once the child exits.
    close(out[1]);
    Routed routed;
    char buffer[4096];
    // The pipe is read to its end before waitpid, so a child writing more than the pipe holds
    // cannot block forever.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        routed.printed.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        routed.boxes = WEXITSTATUS(status);
    return routed;
}

TEST(ReportRouting, ConsoleWithTerminalBoxWithout)
{
    const std::string report = Header("shop.xml", "shop-copy.xml") + "The two XML files are IDENTICAL !\n";
    const Routed console = RunWithoutFlags(true);
    if (console.boxes == kNoTerminal)
        GTEST_SKIP() << "no pseudo-terminal can be opened here";
    EXPECT_EQ(console.boxes, 0);
    // The console copy of the report ends with one extra newline.
    EXPECT_EQ(console.printed, report + "\n");
    const Routed box = RunWithoutFlags(false);
    EXPECT_EQ(box.boxes, 1);
    EXPECT_EQ(box.printed, "");
}

}  // namespace
}  // namespace velmark::test
