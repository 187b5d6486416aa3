/*
 * Checks that only regular files open for reading, that reads work both at given offsets and from
 * the current position, and whether a file's pages are in memory. Failures come back inside the
 * result, and error 0 marks paths refused for their kind rather than by the system.
 */
#include "platform/ReadOnlyFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace velmark {
namespace {

// Only regular files open; every other kind of path says why it did not.
TEST(ReadOnlyFile, OnlyRegularFilesOpen)
{
    test::ScratchFolder folder;
    const std::string file = folder.Write("a.xml", "<a>text</a>");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    struct Case {
        const char* why;
        std::string path;
        bool opens;
        int error;
    };
    // The FIFO, the device and the kernel file system path all fail with error 0, refused for
    // their kind and not by a system error.
    const Case cases[] = {
        {"a regular file", file, true, 0},
        {"a missing file", folder / "missing.xml", false, ENOENT},
        {"a folder", folder.Path(), false, EISDIR},
        {"a FIFO is never opened, so nothing waits for a writer", folder / "fifo", false, 0},
        {"a device", "/dev/null", false, 0},
        {"a file of the kernel's own file system", "/proc/self/status", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ReadOnlyFile opened = OpenReadOnlyFile(c.path);
        EXPECT_EQ(opened.fd >= 0, c.opens);
        EXPECT_EQ(opened.error, c.error);
        // CloseFile is called on failed opens too, with a negative descriptor.
        CloseFile(opened.fd);
    }
}

TEST(ReadOnlyFile, ReadsAtThePositionAndAtOffsets)
{
    test::ScratchFolder folder;
    const ReadOnlyFile file = OpenReadOnlyFile(folder.Write("a.xml", "<a>text</a>"));
    ASSERT_GE(file.fd, 0);
    EXPECT_EQ(file.size, 11u);
    char buffer[16] = {};
    // Reads 4 bytes at offset 3, which gives "text".
    EXPECT_TRUE(ReadAt(file.fd, buffer, 4, 3));
    EXPECT_EQ(std::string(buffer, 4), "text");
    // Offset 9 leaves only "a>", so a 4-byte read fails instead of returning fewer bytes.
    EXPECT_FALSE(ReadAt(file.fd, buffer, 4, 9));  // two bytes are there, not four
    // ReadAt did not move the position, so this reads from the start, and all 11 bytes fit the
    // 16-byte buffer.
    EXPECT_EQ(ReadSome(file.fd, buffer, sizeof buffer), 11u);
    EXPECT_EQ(std::string(buffer, 11), "<a>text</a>");
    EXPECT_EQ(ReadSome(file.fd, buffer, sizeof buffer), 0u);  // the end
    // A file just written is in memory; an empty one tells nothing.
    FileResidency residency(file.fd, file.size);
    ASSERT_TRUE(residency.Known());
    EXPECT_TRUE(residency.MostlyInMemory(0, file.size));
    CloseFile(file.fd);
    const ReadOnlyFile empty = OpenReadOnlyFile(folder.Write("empty.xml", ""));
    // An empty file has no pages, so its residency is unknown.
    EXPECT_FALSE(FileResidency(empty.fd, empty.size).Known());
    CloseFile(empty.fd);
}

}  // namespace
}  // namespace velmark
