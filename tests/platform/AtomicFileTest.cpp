/*
 * Tests WriteFileAtomically and ReadWholeFile in a scratch folder. A write must replace out.xml
 * whole, keep its permission bits, replace a link of this user instead of writing through it, and
 * remove temporaries of dead writers. A failed write must leave the old file and no temporary
 * behind. Forks and child runs keep process limits, signals and exit status out of the test
 * process. Reads take only regular files under a size limit, and an absent file is reported
 * through found instead of as an error.
 */
#include "platform/AtomicFile.h"
#include "platform/SystemError.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace velmark {
namespace {

using test::FolderEntries;
using test::ReadFile;
using test::WriteFile;

// Each test gets a fresh scratch folder; m_file is declared after m_folder, so the folder already
// exists when the path is built from it.
class AtomicFile : public ::testing::Test {
protected:
    test::ScratchFolder m_folder;
    std::string m_file = m_folder / "out.xml";
};

TEST_F(AtomicFile, CreatesAndReplacesLeavingNothingElse)
{
    // Six bytes holding a NUL, CR LF and 0xFF, given with a length so the string is not cut at the
    // NUL.
    const std::string binary("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(WriteFileAtomically(m_file, binary).Ok());
    EXPECT_EQ(ReadFile(m_file), binary);
    ASSERT_TRUE(WriteFileAtomically(m_file, "second").Ok());
    EXPECT_EQ(ReadFile(m_file), "second");
    // An empty write still replaces the file with an empty one.
    ASSERT_TRUE(WriteFileAtomically(m_file, "").Ok());
    EXPECT_EQ(ReadFile(m_file), "");
    // Only out.xml remains, so none of the three replacements left a temporary file.
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"out.xml"});
}

TEST_F(AtomicFile, KeepsPermissions)
{
    // With mask 022, a newly created file must come out as 0644.
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(m_file, "new").Ok());
    struct stat info {};
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // After chmod to 0640, a replacement must keep 0640 instead of taking the mask's default.
    ASSERT_EQ(::chmod(m_file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(m_file, "again").Ok());
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ::umask(oldMask);
}

// A link of this user is replaced by the file, its target left alone; a link of another user
// (planted in a shared folder) is refused and left alone too.
TEST_F(AtomicFile, NeverWritesThroughSymbolicLinks)
{
    WriteFile(m_file, "target");
    const std::string link = m_folder / "link.xml";
    ASSERT_EQ(::symlink(m_file.c_str(), link.c_str()), 0);
    // Writing to the link path replaces the link with a regular file, and the target keeps its old
    // text.
    ASSERT_TRUE(WriteFileAtomically(link, "new").Ok());
    EXPECT_EQ(ReadFile(m_file), "target");
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(link), "new");

    // Giving a link to another owner needs root, so the second half runs only as root.
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
    const std::string foreign = m_folder / "foreign.xml";
    ASSERT_EQ(::symlink(m_file.c_str(), foreign.c_str()), 0);
    ASSERT_EQ(::lchown(foreign.c_str(), 65534, 65534), 0);
    const IoResult refused = WriteFileAtomically(foreign, "new");
    // The write is refused with kForeignLink, the message says "another user", and both the link
    // and its target are left as they were.
    EXPECT_EQ(refused.error, kForeignLink);
    EXPECT_NE(refused.message.find("another user"), std::string::npos) << refused.message;
    EXPECT_TRUE(std::filesystem::is_symlink(foreign));
    EXPECT_EQ(ReadFile(m_file), "target");
}

// The temporary file of a writer killed while writing goes with the next write of the file; one
// of a writer still running stays.
TEST_F(AtomicFile, TemporaryFilesOfDeadWritersAreRemoved)
{
    // A child forked and reaped at once supplies a pid whose process has ended, used to name a
    // stale temporary.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    int status = 0;
    ::waitpid(dead, &status, 0);
    const std::string stale = ".out.xml.tmp-" + std::to_string(dead) + "-0-12345";
    // getppid names the test's parent, which is still running, so this temporary must stay.
    const std::string running = ".out.xml.tmp-" + std::to_string(::getppid()) + "-0-12345";
    // A dead writer's temporary of another file must not be touched by a write of out.xml.
    const std::string other = ".other.xml.tmp-" + std::to_string(dead) + "-0-12345";
    for (const std::string& name : {stale, running, other}) WriteFile(m_folder / name, "partial");
    ASSERT_TRUE(WriteFileAtomically(m_file, "done").Ok());
    std::vector<std::string> want{running, other, "out.xml"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FolderEntries(m_folder.Path()), want);
}

TEST_F(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary)
{
    // The folder's place is taken by a file: nothing can be created.
    WriteFile(m_folder / "plain", "x");
    // plain is a regular file, so using it as a folder fails with ENOTDIR; the result carries the
    // full path, and the message names it.
    const IoResult noFolder = WriteFileAtomically(m_folder / "plain/out.xml", "data");
    EXPECT_EQ(noFolder.error, ENOTDIR);
    EXPECT_EQ(noFolder.path, m_folder / "plain/out.xml");
    EXPECT_NE(noFolder.message.find("plain/out.xml"), std::string::npos);

    // A folder cannot be replaced by a file: the rename fails after a complete write.
    std::filesystem::create_directory(m_folder / "dir.xml");
    EXPECT_EQ(WriteFileAtomically(m_folder / "dir.xml", "data").error, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dir.xml"));
    // Nothing is left beside dir.xml and plain, so the temporary written before the failed rename
    // was removed.
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"dir.xml", "plain"}));
}

// A file size limit makes the write fail half-way, as a full disk does.
TEST_F(AtomicFile, FullDiskKeepsTheOldFileByteForByte)
{
    const std::string old = "old contents\n";
    WriteFile(m_file, old);
    // Runs in a child so the size limit and the ignored signal do not reach the test process; the
    // lambda's return value comes back as status.
    const int status = test::RunInChild([&] {
        // With SIGXFSZ ignored, an oversize write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 4096-byte limit against 100000 bytes makes the write fail partway; the codes 10 and 11
        // tell a failed setrlimit apart from a wrong error.
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        const IoResult result = WriteFileAtomically(m_file, std::string(100000, 'x'));
        return result.error == EFBIG ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(m_file), old);
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"out.xml"});
}

TEST_F(AtomicFile, ReadWholeFile)
{
    // bytes starts stale and found starts true, to show that a missing file clears both and still
    // counts as Ok.
    std::string bytes = "stale";
    bool found = true;
    constexpr uint64_t kLimit = 1 << 20;
    EXPECT_TRUE(ReadWholeFile(m_file, bytes, found, kLimit).Ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(bytes, "");

    // 200000 NUL bytes, under the 1048576-byte limit, must read back whole.
    const std::string big(200000, '\0');
    WriteFile(m_file, big);
    EXPECT_TRUE(ReadWholeFile(m_file, bytes, found, kLimit).Ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(bytes, big);
}

// Only regular files are read, without blocking, up to a limit.
TEST_F(AtomicFile, ReadWholeFileRefusesWhatCouldNeverEnd)
{
    const std::string fifo = m_folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // 2000 bytes against the limit of 1000 used below gives EFBIG.
    WriteFile(m_file, std::string(2000, 'x'));
    struct Case {
        const char* why;
        std::string path;
        int error;
    } const cases[] = {
        {"folder", m_folder.Path(), EISDIR},
        {"endless device", "/dev/zero", kNotRegularFile},
        {"pipe without a writer", fifo, kNotRegularFile},
        {"larger than the limit", m_file, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string bytes;
        bool found = false;
        // Each failure must leave bytes empty and put the path into the message.
        const IoResult result = ReadWholeFile(c.path, bytes, found, 1000);
        EXPECT_EQ(result.error, c.error);
        EXPECT_NE(result.message.find(c.path), std::string::npos);
        EXPECT_TRUE(bytes.empty());
    }
}

}  // namespace
}  // namespace velmark
