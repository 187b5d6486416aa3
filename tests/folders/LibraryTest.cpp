// The scan with the real comparison library, and the dorvane program's test mode. Both need
// the library and the program of this build tree.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "folders/scan/TestLog.h"
#include "FoldersTestSupport.h"
#include "platform/FileStore.h"

namespace velmark {
namespace {

// Both paths point into the build tree, so these tests use the library and program built with
// them. When either file is absent, the tests that need it skip instead of failing.
const std::string kLibrary = std::string(VELMARK_BINARY_DIR) + "/library/libtarvex.so";
const std::string kProgram = std::string(VELMARK_BINARY_DIR) + "/folders/dorvane";

using test::ReadFile;

// The version check runs without loading the library. 553 passes and leaves the sink empty, while
// 552 is refused with exactly one Stop box whose caption and text are fixed here. Console output
// is switched off so the test reads its messages from the recording sink.
TEST(LibraryVersionTest, OtherVersionIsRefusedWithItsMessage)
{
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    EXPECT_TRUE(CheckTarvexVersion(553, router));
    EXPECT_TRUE(boxes.Messages().empty());
    EXPECT_FALSE(CheckTarvexVersion(552, router));
    ASSERT_EQ(boxes.Messages().size(), 1u);
    EXPECT_EQ(boxes.Messages()[0].text, u"Pelmora TARVEX.DLL version 5.53 is required");
    EXPECT_EQ(boxes.Messages()[0].caption, u"DLL Version Error");
    EXPECT_EQ(boxes.Messages()[0].icon, MessageIcon::Stop);
}

// Loads the comparison library once for the whole suite and keeps the handle and function pointers
// in statics that every test of the suite shares.
class RealLibraryTest : public ::testing::Test {
protected:
    // Runs once before the first test. The scratch folder is a function-local static, so the path
    // given to XDG_CONFIG_HOME stays valid for every test of the suite.
    static void SetUpTestSuite()
    {
        // The library reads the per-user store of a series: keep it away from the user's.
        static test::ScratchFolder config;
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        // RTLD_NOW resolves every symbol at load time, so a library with unresolved references
        // fails here rather than in the middle of a comparison. A failed load leaves s_handle
        // null, and SetUp then skips each test.
        s_handle = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!s_handle)
            return;
        s_functions.compareXMLW = reinterpret_cast<decltype(s_functions.compareXMLW)>(::dlsym(s_handle, "CompareXMLW"));
        s_functions.getVersion = reinterpret_cast<decltype(s_functions.getVersion)>(::dlsym(s_handle, "GetTARVEXVersion"));
        // ClearMem is looked up by its mangled C++ name, so this symbol only resolves for a
        // C++-linkage `ClearMem()` taking no arguments. The other two entry points are plain C
        // names.
        s_functions.clearMem = reinterpret_cast<decltype(s_functions.clearMem)>(::dlsym(s_handle, "_Z8ClearMemv"));
    }
    // A missing library is a skip, but a library that loads without one of the three entry points
    // is a hard failure.
    void SetUp() override
    {
        if (!s_handle)
            GTEST_SKIP() << "no comparison library at " << kLibrary;
        ASSERT_TRUE(s_functions.compareXMLW && s_functions.getVersion && s_functions.clearMem);
    }

    static inline void* s_handle = nullptr;
    static inline TarvexFunctions s_functions;
};

// Each file pair is expected to be classified by the library itself. An identical pair gives 0, a
// changed one 1 and a malformed document 6. The FIFO pair must come back as 5 instead of stalling
// the scan.
TEST_F(RealLibraryTest, PairsAreClassifiedByTheLibrary)
{
    EXPECT_EQ(s_functions.getVersion(), kRequiredTarvexVersion);
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/same.xml", test::NodeKind::File, "<r><a>1</a></r>"},
                                  {"R/same.xml", test::NodeKind::File, "<r><a>1</a></r>"},
                                  {"L/changed.xml", test::NodeKind::File, "<r><a>1</a></r>"},
                                  {"R/changed.xml", test::NodeKind::File, "<r><a>2</a></r>"},
                                  {"L/broken.xml", test::NodeKind::File, "<r>"},
                                  {"R/broken.xml", test::NodeKind::File, "<r/>"},
                                  {"L/fifo.xml", test::NodeKind::Fifo}, {"R/fifo.xml", test::NodeKind::Fifo},
                                  {"L/sub/only.xml"}});
    TarvexComparer comparer(s_functions);
    const auto scan = test::Scan(root.Path(), test::Settings(true), comparer);
    // The folder-pair row with code 10 comes first, and the file rows follow in name order.
    EXPECT_EQ(scan.rows, (std::vector<std::string>{"L/ | R/ | 10", "L/broken.xml | R/broken.xml | 6",
                                                   "L/changed.xml | R/changed.xml | 1", "L/fifo.xml | R/fifo.xml | 5",
                                                   "L/same.xml | R/same.xml | 0"}));
    // Totals count files, not rows, so the one identical pair gives Identical:2 and the one
    // changed pair gives Different:2.
    EXPECT_EQ(TestLogLine(scan.totals), "Identical:2 Different:2 Missing:1 Files with errors:2\r\n");
}

// Names that are not UTF-8 reach the library as the same files (they used to become U+FFFD,
// which named no file, so every such pair was "missing").
TEST_F(RealLibraryTest, NamesThatAreNotUtf8OpenTheirOwnFiles)
{
    test::ScratchFolder root;
    // The two pairs carry names that differ only in a byte that is not UTF-8 by itself. Their
    // contents differ in the second pair, so a mix-up between the two names would show in the
    // totals.
    test::BuildTree(root.Path(), {{"L/caf\xE9.xml", test::NodeKind::File, "<r>1</r>"},
                                  {"R/caf\xE9.xml", test::NodeKind::File, "<r>1</r>"},
                                  {"L/caf\xE8.xml", test::NodeKind::File, "<r>1</r>"},
                                  {"R/caf\xE8.xml", test::NodeKind::File, "<r>2</r>"}});
    TarvexComparer comparer(s_functions);
    const auto scan = test::Scan(root.Path(), test::Settings(false), comparer);
    // One row per pair. With Settings(false) no folder-pair row is listed, unlike the
    // Settings(true) scan above.
    ASSERT_EQ(scan.rows.size(), 2u);
    // Missing:0 shows that both raw-byte names opened their own files. Each pair then counts two
    // files.
    EXPECT_EQ(TestLogLine(scan.totals), "Identical:2 Different:2 Missing:0 Files with errors:0\r\n");
}

// Runs dorvane in `folder` with the stored options of `config`; returns its exit status.
int RunProgram(const std::string& folder, const std::string& config, const std::string& arguments)
{
    // The command runs through the shell. The folder, config and program paths are wrapped in
    // single quotes, so they may contain spaces but no single quote. The arguments are spliced in
    // unquoted and split on spaces. Output goes to out.txt and err.txt in the folder.
    const std::string command = "cd '" + folder + "' && XDG_CONFIG_HOME='" + config + "' '" + kProgram + "' " +
                                arguments + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // std::system returns a wait status. A child killed by a signal is not WIFEXITED and maps to
    // -1, which matches none of the expected statuses 0, 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramTest, TestModeAppendsTheTotalsLine)
{
    if (::access(kProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no program at " << kProgram;
    test::ScratchFolder root;
    // B/ONE.XML is paired with A/one.xml. With the stored IncludeSubDirs=1 the three pairs one,
    // two and sub/three give Identical:6, and four.xml alone gives Missing:1.
    test::BuildTree(root.Path(), {{"A/one.xml"}, {"B/ONE.XML"}, {"A/two.xml"}, {"B/two.xml"},
                                  {"A/sub/three.xml"}, {"B/sub/three.xml"}, {"A/four.xml"},
                                  {"config", test::NodeKind::Folder}});
    {
        // The store has its own block so it is destroyed before Recent.store is read back below.
        FileStore store(root / "config/Velmark", FileStore::Access::ReadWrite);
        ASSERT_TRUE(store.WriteDword(kRecentKey, u"IncludeSubDirs", 1).Ok());
    }
    const std::string stored = ReadFile(root / "config/Velmark/Recent.store");
    // The lower-case --test also starts test mode.
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A B --test"), 0) << ReadFile(root / "err.txt");
    // An options file that cannot be read is reported once and no run starts.
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A B missing-options.txt --TEST"), 1);
    // "Error: " is 7 characters, so the first "LoadOptions" starts at index 7. Searching again
    // from 8 skips it, and finding nothing there proves the error was reported once.
    const std::string refusal = ReadFile(root / "err.txt");
    EXPECT_EQ(refusal.find("Error: LoadOptions\n"), 0u) << refusal;
    EXPECT_EQ(refusal.find("LoadOptions", 8), std::string::npos) << refusal;
    // test.log holds only the first run's line, so the refused run appended nothing.
    EXPECT_EQ(ReadFile(root / "test.log"), "Identical:6 Different:0 Missing:1 Files with errors:0\r\n");

    EXPECT_EQ(ReadFile(root / "config/Velmark/Recent.store"), stored) << "test mode writes nothing to the store";

    // The same folder on both sides is refused with status 1 before any run starts.
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A A --TEST"), 1);
    EXPECT_EQ(ReadFile(root / "err.txt"), "Error: The same folder selected\n");
}

// "--json FILE" after --TEST writes one JSON line per pair besides the unchanged test log.
TEST(ProgramTest, TestModeWritesJsonLinesWhenAsked)
{
    if (::access(kProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no program at " << kProgram;
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"A/one.xml", test::NodeKind::File, "<r>1</r>"},
                                  {"B/one.xml", test::NodeKind::File, "<r>2</r>"},
                                  {"A/two.xml"}, {"config", test::NodeKind::Folder}});
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A B --TEST --json pairs.jsonl"), 0) << ReadFile(root / "err.txt");
    // one.xml differs, which counts two files as Different:2. two.xml has no partner and counts
    // Missing:1.
    EXPECT_EQ(ReadFile(root / "test.log"), "Identical:0 Different:2 Missing:1 Files with errors:0\r\n");
    const std::string a = root / "A", b = root / "B";
    // The JSON paths are absolute even though the folders were given as A and B. A missing partner
    // has an empty second file, result 5 and status "error" with its reason.
    EXPECT_EQ(ReadFile(root / "pairs.jsonl"),
              "{\"version\": \"5.53\", \"first\": {\"file\": \"" + a + "/one.xml\"}, \"second\": {\"file\": \"" + b +
                  "/one.xml\"}, \"result\": 1, \"status\": \"different\"}\n"
                  "{\"version\": \"5.53\", \"first\": {\"file\": \"" + a + "/two.xml\"}, \"second\": {\"file\": \"\"}, "
                  "\"result\": 5, \"status\": \"error\", \"error\": \"no file of that name in the second folder\"}\n");

    // A JSON path in a folder that does not exist makes the run exit with status 1, naming
    // ExportRows on standard error.
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A B --TEST --json no/such/folder/x.jsonl"), 1);
    EXPECT_NE(ReadFile(root / "err.txt").find("ExportRows"), std::string::npos) << ReadFile(root / "err.txt");
    // --json without --TEST is rejected with status 2, which is distinct from the refusal status
    // 1.
    EXPECT_EQ(RunProgram(root.Path(), root / "config", "A B --json x.jsonl"), 2) << "--json without --TEST";
}

// --version answers like --help: on standard output, status 0, no window and no display needed.
TEST(ProgramTest, VersionIsPrintedWithoutADisplay)
{
    if (::access(kProgram.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no program at " << kProgram;
    test::ScratchFolder root;
    // env -u removes every display variable, so the program must answer --version without any GUI
    // platform. Standard output must then hold exactly the name and version.
    const std::string command = "cd '" + root.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                kProgram + "' --version >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(root / "err.txt");
    EXPECT_EQ(ReadFile(root / "out.txt"), "dorvane 5.53\n");
    EXPECT_EQ(ReadFile(root / "err.txt"), "");
}

}  // namespace
}  // namespace velmark
