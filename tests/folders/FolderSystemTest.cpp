/*
 * Drives the walk and folder preparation through FailingFolders, which makes one kind of system
 * call fail on every path with a given ending. The tests check which rows remain and which boxes
 * are raised. Each case names the failing call, the path ending, the expected rows and the boxes,
 * written in a short "location path" form.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "folders/scan/Path.h"
#include "platform/SystemError.h"
#include "FoldersTestSupport.h"

namespace velmark {
namespace {

using Call = test::FailingFolders::Call;
using test::NodeKind;
using Rows = std::vector<std::string>;

// Each box as "location argument" with the scratch root cut off, checked to end with the
// message of the failing call's error.
std::string Boxes(const std::vector<Message>& messages, const std::string& root, int error)
{
    std::string text;
    for (const Message& message : messages) {
        const std::string box = ToUtf8(message.text);
        const std::string tail = "\n" + ToUtf8(SystemErrorMessage(error));
        // Every box must end with a newline and the failing error's system text; a box that does
        // not still goes into the result.
        EXPECT_TRUE(box.size() > tail.size() && box.compare(box.size() - tail.size(), tail.size(), tail) == 0) << box;
        std::string head = box.substr(0, box.size() - tail.size());
        // at + root.size() + 2 skips the newline, the root and its slash, so
        // "Dir::Iterate\n<root>/L/" becomes "Dir::Iterate L/".
        const std::size_t at = head.find("\n" + root + "/");
        if (at != std::string::npos)
            head = head.substr(0, at) + " " + head.substr(at + root.size() + 2);
        text += head + ";";
    }
    return text;
}

TEST(FolderSystemTest, EveryFailingCallOfTheWalkIsReportedOrSkipped)
{
    struct Case {
        const char* why;
        Call failing;
        const char* pathEnd;
        Rows rows;
        const char* boxes;
    };
    // The first case is the baseline, and each other case fails one call. The endings pick the
    // step: '/R/sub' without a slash silently leaves the right sub-folder out, while '/L/sub/'
    // fails the check before entering, which raises a box.
    const Case cases[] = {
        {"nothing fails: the link is examined and compared, the sub-folder walked", Call::None, "",
         {"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/link.xml | R/link.xml | 0", "L/sub/ | R/sub/ | 10",
          "L/sub/x.xml | R/sub/x.xml | 0"},
         ""},
        {"a folder that cannot be opened lists nothing: the other side's files are missing", Call::OpenFolder,
         "/L/", {"L/ | R/ | 10", " | R/a.xml | 5", " | R/link.xml | 5"}, "Dir::Iterate L/;"},
        {"a folder that cannot be read to its end keeps the entries it gave", Call::ReadFolder, "/R/sub/",
         {"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/link.xml | R/link.xml | 0", "L/sub/ | R/sub/ | 10",
          "L/sub/x.xml | R/sub/x.xml | 0"},
         "Dir::Iterate R/sub/;"},
        {"a link that cannot be examined is no regular file: its pair is missing, never opened", Call::Examine,
         "/L/link.xml",
         {"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/link.xml | R/link.xml | 5", "L/sub/ | R/sub/ | 10",
          "L/sub/x.xml | R/sub/x.xml | 0"},
         ""},
        {"a right sub-folder that cannot be examined is not there", Call::Examine, "/R/sub",
         {"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/link.xml | R/link.xml | 0"}, ""},
        {"a left sub-folder that cannot be examined is reported and not entered", Call::Examine, "/L/sub/",
         {"L/ | R/ | 10", "L/a.xml | R/a.xml | 0", "L/link.xml | R/link.xml | 0"}, "Dir::Iterate L/sub/;"},
    };
    // One tree serves every case, since no case changes it.
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"L/link.xml", NodeKind::Link, "a.xml"}, {"R/link.xml"},
                                  {"L/sub/x.xml"}, {"R/sub/x.xml"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Made fresh for each case, so only that case's call fails.
        test::FailingFolders system;
        system.failing = c.failing;
        system.pathEnd = c.pathEnd;
        test::FakeComparer comparer;
        const auto scan = test::Scan(root.Path(), test::Settings(true), comparer, "L", "R", system);
        EXPECT_EQ(scan.rows, c.rows);
        // system.error is the code the failed call returned, so each box's tail is checked against
        // its system text.
        EXPECT_EQ(Boxes(scan.messages, root.Path(), system.error), c.boxes);
    }
}

TEST(FolderSystemTest, PreparingAFolderReportsTheCallThatFailed)
{
    struct Case {
        const char* why;
        Call failing;
        bool useUnc;
        const char* boxes;
    };
    // The canonical path is only asked for when useUnc is set, so the same failure gives no box
    // without it.
    const Case cases[] = {
        {"the canonical path cannot be resolved", Call::CanonicalPath, true, "Path::init L;"},
        {"without the canonical path it is never asked for", Call::CanonicalPath, false, ""},
        {"the folder cannot be examined", Call::Examine, false, "Path::check L/;"},
    };
    test::ScratchFolder root;
    test::BuildTree(root.Path(), {{"L", NodeKind::Folder}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        test::FailingFolders system;
        system.failing = c.failing;
        system.pathEnd = "/L";
        RecordingSink boxes;
        MessageRouter router(&boxes);
        router.SetConsoleOutput(false);
        Path path;
        path.init(FromUtf8(root / "L"), c.useUnc, router, system);
        // A folder is usable exactly when the case expects no box.
        EXPECT_EQ(path.Usable(), *c.boxes == '\0');
        EXPECT_EQ(Boxes(boxes.Messages(), root.Path(), system.error), c.boxes);
    }
}

}  // namespace
}  // namespace velmark
