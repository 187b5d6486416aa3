// The tarvex program as scripts use it: exit status, report, messages and result documents.
#include "CliTestSupport.h"

namespace {

using namespace velmark::test;

// Each case runs twice. Plainly, status 0 means identical, 1 different and 2 an error. With
// --result-code prepended, the library's finer code becomes the status, so the deleted pair gives
// 2 instead of 1 and the missing file gives 5.
TEST_F(Cli, ExitStatusFollowsDiff)
{
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        int status;
        int libraryCode;  // with --result-code
    } cases[] = {
        {"identical", {Fixture("shop.xml"), Fixture("shop-copy.xml")}, 0, 0},
        {"changed", {Fixture("shop.xml"), Fixture("shop-changed.xml")}, 1, 1},
        {"deleted", {Fixture("shop.xml"), Fixture("shop-deleted.xml")}, 1, 2},
        {"silent: only the roots are compared", {"--batch", Fixture("shop.xml"), Fixture("shop-deleted.xml")}, 1, 1},
        {"a settings file that does not exist", {"-s", "/nonexistent/settings.ini", Fixture("shop.xml"), Fixture("shop.xml")}, 2, 4},
        {"a file that does not exist", {Fixture("shop.xml"), Fixture("missing.xml")}, 2, 5},
        {"a file that is not well-formed", {Fixture("malformed.xml"), Fixture("shop.xml")}, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The run's standard error is attached to the failure message, so an unexpected status
        // shows what the program printed.
        const Outcome run = Tarvex(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        std::vector<std::string> withCode = c.arguments;
        // Putting the option in front keeps it ahead of the files and of any -s value in the
        // case's arguments.
        withCode.insert(withCode.begin(), "--result-code");
        EXPECT_EQ(Tarvex(withCode).status, c.libraryCode);
        // Only error runs must name the program in their message; other runs are not checked for
        // an empty standard error here.
        if (c.status == 2) {
            EXPECT_NE(run.err.find("tarvex: "), std::string::npos) << run.err;
        }
    }
}

// The report is compared byte for byte: both paths, the counts, the 50.00% similarity and the
// empty line that ends it. With --batch the same pair must print nothing on either stream.
TEST_F(Cli, PrintsTheReport)
{
    const Outcome run = Tarvex({Fixture("half-first.xml"), Fixture("half-second.xml")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "TARVEX has compared two XML files\nFirst file: " + Fixture("half-first.xml") +
                           "\nSecond file: " + Fixture("half-second.xml") +
                           "\nThe two XML files are NOT IDENTICAL !\n2 element(s) were deleted\n"
                           "2 element(s) were changed\n0 element(s) were ignored\nSimilarity 50.00%\n\n");
    EXPECT_EQ(run.err, "");
    const Outcome silent = Tarvex({"--batch", Fixture("half-first.xml"), Fixture("half-second.xml")});
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, "");
}

TEST_F(Cli, KindByNameOrNumber)
{
    // Each result kind, given by name and by its number, must write the same document for the same
    // pair.
    const std::pair<const char*, const char*> kinds[] = {
        {"differences", "980"}, {"merge", "981"}, {"common", "982"}, {"changed", "983"},
        {"deleted", "984"}, {"deleted-and-changed", "985"}, {"report", "986"},
    };
    std::vector<std::string> documents;
    for (const auto& [name, number] : kinds) {
        SCOPED_TRACE(name);
        // Separate files for the two spellings let the documents be compared after both runs.
        const std::string byName = (m_dir / (std::string(name) + ".xml")).string();
        const std::string byNumber = (m_dir / (std::string(number) + ".xml")).string();
        EXPECT_EQ(Tarvex({"--kind", name, Fixture("shop.xml"), Fixture("shop-deleted.xml"), byName}).status, 1);
        EXPECT_EQ(Tarvex({"-k", number, Fixture("shop.xml"), Fixture("shop-deleted.xml"), byNumber}).status, 1);
        EXPECT_FALSE(ReadFile(byName).empty());
        EXPECT_EQ(ReadFile(byName), ReadFile(byNumber));
        documents.push_back(ReadFile(byName));
    }
    // Index 0 is the differences kind and index 6 the report kind, the first and last pairs of the
    // table.
    EXPECT_NE(documents[0], documents[6]) << "the kinds write different documents";
    // The --kind=value form is accepted too, and the path "r", which has no dot, must be written
    // as r.xml.
    EXPECT_EQ(Tarvex({"--kind=report", Fixture("shop.xml"), Fixture("shop-deleted.xml"), (m_dir / "r").string()}).status, 1);
    EXPECT_EQ(ReadFile(m_dir / "r.xml"), documents[6]) << "\".xml\" is added to a name without a dot";
}

// Every usage error must exit with 2, print nothing on standard output and name the problem on
// standard error. Cases may name files that do not exist, because the usage message is expected
// instead of a file error.
TEST_F(Cli, UsageErrors)
{
    struct Case {
        const char* why;
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {"no files", {}, "two XML files are needed"},
        {"one file", {Fixture("shop.xml")}, "two XML files are needed"},
        {"four files", {"a", "b", "c", "d"}, "too many files"},
        {"unknown option", {"--fast", "a", "b"}, "unknown option '--fast'"},
        {"unknown kind", {"--kind", "979", "a", "b"}, "unknown result kind '979'"},
        {"kind without value", {"a", "b", "--kind"}, "needs a result kind"},
        {"settings without value", {"a", "b", "-s"}, "needs a settings file"},
        {"a path that is not UTF-8", {"a\xFF.xml", "b"}, "is not a UTF-8 path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Outcome run = Tarvex(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// Help must begin with the usage line, and -V prints 5.53, the release that kApplicationVersion
// 553 encodes.
TEST_F(Cli, HelpVersionAndEndOfOptions)
{
    const Outcome help = Tarvex({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: tarvex [options] FIRST SECOND [RESULT]\n", 0), 0u);
    const Outcome version = Tarvex({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tarvex 5.53\n");

    // The file name begins with a dash, so it is reached through -- from inside the test folder
    // and is not taken as an option. The working directory is restored afterwards for the later
    // tests.
    const fs::path dashed = m_dir / "-shop.xml";
    fs::copy_file(Fixture("shop.xml"), dashed);
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    EXPECT_EQ(Tarvex({"--batch", "--", "-shop.xml", Fixture("shop-copy.xml")}).status, 0);
    fs::current_path(before);
}

// The malformed file is copied into the test folder because --log writes its log beside the
// compared file, with .log appended. Status 6 under --result-code is the code for a file that is
// not well-formed.
TEST_F(Cli, LogModeWritesLogBesideTheFile)
{
    const fs::path copy = m_dir / "malformed.xml";
    fs::copy_file(Fixture("malformed.xml"), copy);
    const Outcome run = Tarvex({"--log", "--result-code", Fixture("shop.xml"), copy.string()});
    EXPECT_EQ(run.status, 6);
    EXPECT_NE(ReadFile(copy.string() + ".log").find("Fatal error at line 3"), std::string::npos);
}

}  // namespace
