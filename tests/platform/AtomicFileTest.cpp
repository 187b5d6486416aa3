#include "platform/AtomicFile.h"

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

class AtomicFile : public ::testing::Test {
protected:
    test::ScratchFolder m_folder;
    std::string m_file = m_folder / "out.xml";
};

TEST_F(AtomicFile, CreatesAndReplacesLeavingNothingElse)
{
    const std::string binary("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(WriteFileAtomically(m_file, binary).Ok());
    EXPECT_EQ(ReadFile(m_file), binary);
    ASSERT_TRUE(WriteFileAtomically(m_file, "second").Ok());
    EXPECT_EQ(ReadFile(m_file), "second");
    ASSERT_TRUE(WriteFileAtomically(m_file, "").Ok());
    EXPECT_EQ(ReadFile(m_file), "");
    EXPECT_EQ(FolderEntries(m_folder.Path()), std::vector<std::string>{"out.xml"});
}

TEST_F(AtomicFile, KeepsPermissionsAndWritesThroughLinks)
{
    const mode_t oldMask = ::umask(022);
    ASSERT_TRUE(WriteFileAtomically(m_file, "new").Ok());
    struct stat info {};
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    ASSERT_EQ(::chmod(m_file.c_str(), 0640), 0);
    ASSERT_TRUE(WriteFileAtomically(m_file, "again").Ok());
    ASSERT_EQ(::stat(m_file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ::umask(oldMask);

    const std::string link = m_folder / "link.xml";
    ASSERT_EQ(::symlink(m_file.c_str(), link.c_str()), 0);
    ASSERT_TRUE(WriteFileAtomically(link, "through").Ok());
    EXPECT_EQ(ReadFile(m_file), "through");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(AtomicFile, FailuresLeaveTheOldFileAndNoTemporary)
{
    // The folder's place is taken by a file: nothing can be created.
    WriteFile(m_folder / "plain", "x");
    const IoResult noFolder = WriteFileAtomically(m_folder / "plain/out.xml", "data");
    EXPECT_EQ(noFolder.error, ENOTDIR);
    EXPECT_EQ(noFolder.path, m_folder / "plain/out.xml");
    EXPECT_NE(noFolder.message.find("plain/out.xml"), std::string::npos);

    // A folder cannot be replaced by a file: the rename fails after a complete write.
    std::filesystem::create_directory(m_folder / "dir.xml");
    EXPECT_EQ(WriteFileAtomically(m_folder / "dir.xml", "data").error, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "dir.xml"));
    EXPECT_EQ(FolderEntries(m_folder.Path()), (std::vector<std::string>{"dir.xml", "plain"}));
}

// A file size limit makes the write fail half-way, as a full disk does.
TEST_F(AtomicFile, FullDiskKeepsTheOldFileByteForByte)
{
    const std::string old = "old contents\n";
    WriteFile(m_file, old);
    const int status = test::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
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
    std::string bytes = "stale";
    bool found = true;
    EXPECT_TRUE(ReadWholeFile(m_file, bytes, found).Ok());
    EXPECT_FALSE(found);
    EXPECT_EQ(bytes, "");

    const std::string big(200000, '\0');
    WriteFile(m_file, big);
    EXPECT_TRUE(ReadWholeFile(m_file, bytes, found).Ok());
    EXPECT_TRUE(found);
    EXPECT_EQ(bytes, big);

    EXPECT_EQ(ReadWholeFile(m_folder.Path(), bytes, found).error, EISDIR);
}

}  // namespace
}  // namespace velmark
