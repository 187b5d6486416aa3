/*
 * PrintLogFile appends one CRLF-terminated totals line per call to the given file. When the file
 * cannot be written it returns false and reports through the router rather than blocking.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "folders/scan/TestLog.h"
#include "FoldersTestSupport.h"

namespace velmark {
namespace {

using test::ReadFile;

TEST(TestLogTest, AppendsTheExactLine)
{
    test::ScratchFolder root;
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    FolderTotals totals;
    // Each Count(0) adds two identical files, so three calls give Identical:6. The one
    // Count(kMissingResult) gives Missing:1.
    for (int i = 0; i < 3; ++i)
        totals.Count(0);
    totals.Count(kMissingResult);
    ASSERT_TRUE(PrintLogFile(totals, router, root / "test.log"));
    // Totals are reset so the second appended line starts from zero. Count(1) and Count(6) then
    // give Different:2 and Files with errors:2.
    totals = {};
    totals.Count(1);
    totals.Count(6);
    ASSERT_TRUE(PrintLogFile(totals, router, root / "test.log"));
    EXPECT_EQ(ReadFile(root / "test.log"), "Identical:6 Different:0 Missing:1 Files with errors:0\r\n"
                                           "Identical:0 Different:2 Missing:0 Files with errors:2\r\n");
    EXPECT_TRUE(boxes.Messages().empty());
}

TEST(TestLogTest, UnwritableLogIsReportedWithoutWaiting)
{
    test::ScratchFolder root;
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    ASSERT_EQ(::mkfifo((root / "test.log").c_str(), 0644), 0);
    // Opening a FIFO with no reader for writing could wait forever, so the call must fail instead.
    EXPECT_FALSE(PrintLogFile(FolderTotals{}, router, root / "test.log")) << "a FIFO without reader";
    EXPECT_FALSE(PrintLogFile(FolderTotals{}, router, root.Path())) << "a folder";
    ASSERT_EQ(boxes.Messages().size(), 2u);
    // The message holds the function name, the path and the system's error text on three lines.
    EXPECT_EQ(ToUtf8(boxes.Messages()[1].text), "PrintLogFile\n" + root.Path() + "\nIs a directory");
    EXPECT_EQ(boxes.Messages()[1].caption, u"Error");
}

}  // namespace
}  // namespace velmark
