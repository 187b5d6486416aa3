/*
 * Checks the file helpers against real paths in a scratch folder. It covers file identity through
 * links and other spellings of a path, the size of a regular file, the errno each kind of path
 * gives when opened or replaced, and appending. The error and append calls return 0 for success
 * and an errno value otherwise.
 */
#include "platform/FileFacts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace velmark {
namespace {

// The same file through a link and another spelling of its path; a copy is another file.
TEST(FileFacts, IdentityFollowsLinksAndSpellings)
{
    test::ScratchFolder folder;
    const std::string file = folder.Write("a.xml", "<a/>");
    const std::string copy = folder.Write("b.xml", "<a/>");
    std::filesystem::create_symlink(file, folder / "link.xml");
    // IdentifyFile gives a value that tests false for a missing path. Equal values mean the same
    // file, not equal contents, as the copy with identical bytes shows.
    const auto identity = IdentifyFile(file);
    ASSERT_TRUE(identity);
    EXPECT_EQ(IdentifyFile(folder / "link.xml"), identity);
    EXPECT_EQ(IdentifyFile(folder.Path() + "/./a.xml"), identity);
    EXPECT_NE(IdentifyFile(copy), identity);
    EXPECT_FALSE(IdentifyFile(folder / "missing.xml"));
    // Four bytes, the length of "<a/>". A folder has no regular-file size, so the result tests
    // false.
    EXPECT_EQ(RegularFileSize(file), 4u);
    EXPECT_FALSE(RegularFileSize(folder.Path()));
}

TEST(FileFacts, EachKindOfPathGivesItsError)
{
    test::ScratchFolder folder;
    const std::string file = folder.Write("a.xml", "<a/>");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "locked");
    std::filesystem::create_symlink(folder / "missing", folder / "dangling");
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Root is not bound by the folder's permission bits, so the locked case expects no replacement
    // error then.
    const bool root = ::geteuid() == 0;  // root may write anywhere
    // Each case pairs a path with the errno expected from opening it as a regular file and from
    // replacing it, where 0 means allowed. A dangling link fails to open with ENOENT but can be
    // replaced, because replacing acts on the link itself.
    struct Case {
        const char* why;
        std::string path;
        int open;     // RegularFileOpenError
        int replace;  // ReplacementError
    } cases[] = {
        {"a regular file", file, 0, 0},
        {"a folder", folder.Path(), EISDIR, EISDIR},
        {"a FIFO is refused without waiting for a writer", folder / "fifo", EINVAL, 0},
        {"a missing file can be made in a writable folder", folder / "missing", ENOENT, 0},
        {"a link is replaced, whatever it leads to", folder / "dangling", ENOENT, 0},
        {"a file in a folder that may not be written", folder / "locked/new", ENOENT, root ? 0 : EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RegularFileOpenError(c.path), c.open);
        EXPECT_EQ(ReplacementError(c.path), c.replace);
    }
    // Gives the owner write permission back so the scratch folder can be removed afterwards.
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

TEST(FileFacts, AppendKeepsWhatIsThere)
{
    test::ScratchFolder folder;
    const std::string file = folder / "log.txt";
    EXPECT_EQ(AppendToFile(file, "one\n"), 0);
    EXPECT_EQ(AppendToFile(file, "two\n"), 0);
    EXPECT_EQ(test::ReadFile(file), "one\ntwo\n");
    // Appending to a folder fails with EISDIR and creates nothing.
    EXPECT_EQ(AppendToFile(folder.Path(), "x"), EISDIR);
}

}  // namespace
}  // namespace velmark
