/*
 * Tests the two file sinks. AtomicFileSink streams bytes into a temporary file beside the target
 * and replaces the target only on Commit; on a failed commit, or on destruction without one, the
 * temporary file is removed. AppendFileSink opens a file for appending, writes to it and reports
 * failures through the IoResult that Open and Close return. Each test uses its own ScratchFolder,
 * so FolderEntries can show that no stray file is left.
 */
#include "platform/ByteSink.h"
#include "platform/SystemError.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

namespace velmark {
namespace {

TEST(ByteSink, AtomicFileChangesOnlyAtCommit)
{
    test::ScratchFolder folder;
    const std::string path = folder / "result.xml";
    test::WriteFile(path, "old contents");
    AtomicFileSink sink(path);
    // Write reports success as a bool, while Commit returns an IoResult whose Ok tells whether it
    // worked.
    EXPECT_TRUE(sink.Write("new "));
    EXPECT_TRUE(sink.Write("contents"));
    EXPECT_EQ(test::ReadFile(path), "old contents");
    EXPECT_TRUE(sink.Commit().Ok());
    EXPECT_EQ(test::ReadFile(path), "new contents");
    // After a commit the sink is finished. Further Write and Commit calls both fail, and only the
    // target is left in the folder.
    EXPECT_FALSE(sink.Write("more"));
    EXPECT_FALSE(sink.Commit().Ok());
    EXPECT_EQ(test::FolderEntries(folder.Path()), std::vector<std::string>{"result.xml"});
}

TEST(ByteSink, AtomicFileFailureLeavesNothingBehind)
{
    test::ScratchFolder folder;
    // The parent folder does not exist. Whatever Write returned, Commit must fail and the folder
    // must stay empty.
    AtomicFileSink sink(folder / "missing/result.xml");
    sink.Write("bytes");
    const IoResult result = sink.Commit();
    EXPECT_FALSE(result.Ok());
    EXPECT_TRUE(test::FolderEntries(folder.Path()).empty());
}

TEST(ByteSink, AtomicFileStreamsLargeDocumentsBesideTheOldFile)
{
    test::ScratchFolder folder;
    const std::string path = folder / "result.xml";
    test::WriteFile(path, "old contents");
    std::string expected;
    {
        AtomicFileSink sink(path);
        // The loop goes past 3 MiB. Every seventh piece is 700000 bytes and the others are 1 to
        // 5000 bytes. Letters cycle a to z, so a piece dropped or reordered shows up in the final
        // comparison.
        for (std::size_t i = 0; expected.size() < (3u << 20); ++i) {
            // Small and large pieces, so that both the buffer and the straight path are used.
            const std::string piece(i % 7 == 0 ? 700000 : 1 + i % 5000, static_cast<char>('a' + i % 26));
            ASSERT_TRUE(sink.Write(piece));
            expected += piece;
        }
        // The two entries are the target and the temporary file, which already exists before
        // Commit.
        EXPECT_EQ(test::FolderEntries(folder.Path()).size(), 2u) << "the temporary file grows as bytes come";
        EXPECT_EQ(test::ReadFile(path), "old contents");
        ASSERT_TRUE(sink.Commit().Ok());
    }
    EXPECT_EQ(test::ReadFile(path), expected);
    EXPECT_EQ(test::FolderEntries(folder.Path()), std::vector<std::string>{"result.xml"});

    // Without a commit the temporary file goes and the file stays.
    {
        AtomicFileSink sink(path);
        ASSERT_TRUE(sink.Write(std::string(1u << 20, 'z')));
    }
    EXPECT_EQ(test::ReadFile(path), expected);
    EXPECT_EQ(test::FolderEntries(folder.Path()), std::vector<std::string>{"result.xml"});

    // An empty document still replaces the file.
    AtomicFileSink empty(path);
    // Committing with no Write at all still replaces the file, with zero bytes.
    ASSERT_TRUE(empty.Commit().Ok());
    EXPECT_EQ(test::ReadFile(path), "");
}

TEST(ByteSink, AppendFileAddsToTheEnd)
{
    test::ScratchFolder folder;
    const std::string path = folder / "test.log";
    // Each pass opens a fresh sink on the same path, so the second line lands after the first
    // instead of replacing it.
    for (const char* line : {"first\n", "second\n"}) {
        AppendFileSink sink;
        ASSERT_TRUE(sink.Open(path).Ok());
        EXPECT_TRUE(sink.Write(line));
        EXPECT_TRUE(sink.Close().Ok());
    }
    EXPECT_EQ(test::ReadFile(path), "first\nsecond\n");

    // This user's link gives way to a new file; its target is not written.
    const std::string link = folder / "link.log";
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    AppendFileSink linked;
    ASSERT_TRUE(linked.Open(link).Ok());
    EXPECT_TRUE(linked.Write("third\n"));
    EXPECT_TRUE(linked.Close().Ok());
    // Opening through a link owned by the current user puts a new regular file in place of the
    // link. The old target keeps its two lines, and the link path holds only the new line.
    EXPECT_EQ(test::ReadFile(path), "first\nsecond\n");
    EXPECT_EQ(test::ReadFile(link), "third\n");
    // Another user's link is refused and stays.
    if (::geteuid() == 0) {
        const std::string foreign = folder / "foreign.log";
        ASSERT_EQ(::symlink(path.c_str(), foreign.c_str()), 0);
        ASSERT_EQ(::lchown(foreign.c_str(), 65534, 65534), 0);
        AppendFileSink refused;
        EXPECT_EQ(refused.Open(foreign).error, kForeignLink);
        EXPECT_TRUE(std::filesystem::is_symlink(foreign));
        EXPECT_EQ(test::ReadFile(path), "first\nsecond\n");
    }

    // A sink that was never opened rejects Write, and a failed Open leaves it closed.
    AppendFileSink closed;
    EXPECT_FALSE(closed.Write("x"));
    EXPECT_FALSE(closed.Open(folder / "missing/test.log").Ok());
    EXPECT_FALSE(closed.IsOpen());
}

TEST(ByteSink, AppendFileReportsAFullDevice)
{
    struct stat info {};
    // Every write to /dev/full fails with ENOSPC; the test is skipped where the device does not
    // exist.
    if (::stat("/dev/full", &info) != 0) GTEST_SKIP() << "no /dev/full";
    AppendFileSink sink;
    ASSERT_TRUE(sink.Open("/dev/full").Ok());
    // Writes keep failing after the first failure. Close then reports ENOSPC together with the
    // path it applies to.
    EXPECT_FALSE(sink.Write("bytes"));
    EXPECT_FALSE(sink.Write("more"));
    const IoResult result = sink.Close();
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(result.path, "/dev/full");
}

}  // namespace
}  // namespace velmark
