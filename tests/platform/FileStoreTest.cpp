/*
 * Exercises the file-backed settings store end to end. Values written in batches reach a text file
 * Recent.store beside Recent.store.lock, where later stores, other processes and read-only openers
 * see them. The tests cover merging with writes made after a store's snapshot, setting aside
 * unparsable files, failed writes that must leave the old file byte for byte, bounded waiting on a
 * held lock, refusal of non-regular files and several processes writing at once. Child processes
 * isolate resource limits, user switches and concurrency, and their return codes carry the
 * verdict.
 */
#include "platform/FileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/StoreFormat.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

using test::FolderEntries;
using test::ReadFile;
using test::WriteFile;
using Entries = std::vector<std::string>;

// A sub-key of kRecentKey, used to check that sub-keys are listed and saved as sections of their
// own.
constexpr std::u16string_view kColors = u"Recent\\Colors";

class FileStoreTest : public ::testing::Test {
protected:
    // Console output is off so that reports reach only the recording sink, which the tests
    // inspect.
    FileStoreTest() { m_router.SetConsoleOutput(false); }

    FileStore Open(FileStore::Access access = FileStore::Access::ReadWrite)
    {
        // Every store shares the same folder and router, so stores opened within one test see each
        // other's files and messages.
        return FileStore(m_folder, access, &m_router);
    }
    std::string StorePath() const { return m_folder + "/Recent.store"; }

    // Runs `body` in a child as an ordinary user, so that permissions bind even when the
    // tests run as root.
    int AsOrdinaryUser(const std::function<int()>& body)
    {
        ::chmod(m_scratch.Path().c_str(), 0755);
        // The scratch folder is opened to 0755 first so that the switched user can still reach the
        // store below it. Return code 90 marks a failed switch away from root, and a process that
        // is not root runs the body unchanged.
        return test::RunInChild([&] {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 90;
            return body();
        });
    }

    test::ScratchFolder m_scratch;
    // The store folder does not exist until a writer creates it.
    std::string m_folder = m_scratch / "config/Velmark";
    RecordingSink m_sink;
    MessageRouter m_router{&m_sink};
};

TEST_F(FileStoreTest, ValuesSurviveInAReadableFile)
{
    {
        FileStore store = Open();
        EXPECT_TRUE(store.LastLoad().Ok());
        EXPECT_FALSE(store.KeyExists(kRecentKey));
        // Update applies the whole lambda as one batch and returns a single result for it.
        const IoResult result = store.Update([](StoreTree& tree) {
            tree.SetDword(kRecentKey, u"CompareLevel", 10);
            tree.SetSz(kRecentKey, u"EncodingString", u"ISO-8859-1 \u00E9 \"q\"");
            tree.SetDword(kColors, u"Header_1", 0x00D2FFD2);
        });
        ASSERT_TRUE(result.Ok()) << result.message;
        // The writing store's own snapshot already holds the new value without reopening.
        EXPECT_EQ(store.ReadDword(kRecentKey, u"CompareLevel"), 10u);  // the snapshot follows
    }
    FileStore again = Open(FileStore::Access::ReadOnly);
    EXPECT_EQ(again.ReadDword(kRecentKey, u"CompareLevel"), 10u);
    // A dword does not read as a string.
    EXPECT_EQ(again.ReadSz(kRecentKey, u"CompareLevel"), std::nullopt);
    EXPECT_EQ(again.ReadSz(kRecentKey, u"EncodingString"), u"ISO-8859-1 \u00E9 \"q\"");
    EXPECT_EQ(again.ListSubKeys(kRecentKey), std::vector<std::u16string>{u"Colors"});

    const std::string text = ReadFile(StorePath());
    // The é is saved as UTF-8 bytes C3 A9 and quotes are escaped with a backslash. Each key is a
    // bracketed section followed by name=type:value lines.
    EXPECT_NE(text.find("[Recent]\nCompareLevel=dword:10\nEncodingString=sz:\"ISO-8859-1 \xC3\xA9 \\\"q\\\"\"\n"),
              std::string::npos) << text;
    // Only the store file and its lock remain, with no temporary file left behind.
    EXPECT_EQ(FolderEntries(m_folder), (Entries{"Recent.store", "Recent.store.lock"}));
    EXPECT_TRUE(m_sink.Messages().empty());
}

TEST_F(FileStoreTest, AWriterKeepsWhatOthersWroteMeanwhile)
{
    FileStore first = Open();
    FileStore second = Open();  // its snapshot is older than the first one's write
    ASSERT_TRUE(first.WriteDword(kRecentKey, u"TipOfTheDay", 1802).Ok());
    // This write keeps TipOfTheDay even though the second store's snapshot predates it, so a write
    // applies its batch to the file as it is now. The second store's snapshot picks that value up
    // afterwards.
    ASSERT_TRUE(second.WriteSz(kRecentKey, u"LeftDir", u"/home/x").Ok());
    // Deleting a value that is not there still succeeds.
    ASSERT_TRUE(first.DeleteValue(kRecentKey, u"Missing").Ok());

    FileStore fresh = Open();
    EXPECT_EQ(fresh.ReadDword(kRecentKey, u"TipOfTheDay"), 1802u);
    EXPECT_EQ(fresh.ReadSz(kRecentKey, u"LeftDir"), u"/home/x");
    EXPECT_EQ(second.ReadDword(kRecentKey, u"TipOfTheDay"), 1802u);

    // A batch that changes nothing leaves the file alone.
    struct stat before {}, after {};
    ASSERT_EQ(::stat(StorePath().c_str(), &before), 0);
    ASSERT_TRUE(fresh.WriteDword(kRecentKey, u"TipOfTheDay", 1802).Ok());
    ASSERT_EQ(::stat(StorePath().c_str(), &after), 0);
    // The same inode shows that no new file took the old one's place.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // A batch cannot call back into its store, and a bad key spoils the batch.
    IoResult nested;
    // The outer batch succeeds, while the write attempted inside it fails with EDEADLK.
    ASSERT_TRUE(fresh.Update([&](StoreTree&) { nested = fresh.WriteDword(kRecentKey, u"X", 1); }).Ok());
    EXPECT_EQ(nested.error, EDEADLK);
    // A key path with a trailing backslash is invalid. The whole batch is refused with EINVAL, and
    // a fresh store confirms that nothing reached the file.
    EXPECT_EQ(fresh.Update([](StoreTree& tree) { tree.SetDword(u"Recent\\", u"X", 1); }).error, EINVAL);
    EXPECT_EQ(Open().ReadDword(kRecentKey, u"X"), std::nullopt);
}

TEST_F(FileStoreTest, ReadOnlyStoreNeverWrites)
{
    FileStore store = Open(FileStore::Access::ReadOnly);
    EXPECT_TRUE(store.LastLoad().Ok());
    EXPECT_EQ(store.WriteDword(kRecentKey, u"A", 1).error, EROFS);
    // Not even the folder is created.
    EXPECT_FALSE(std::filesystem::exists(m_folder));
}

TEST_F(FileStoreTest, UnparsableFileIsSetAsideOnceAndDefaultsUsed)
{
    // The explicit length keeps the embedded NUL bytes in the string.
    const std::string junk("\x7F" "ELF\0\0junk\n[Recent]\nA=dword:99999999999\n", 38);
    std::filesystem::create_directories(m_folder);
    WriteFile(StorePath(), junk);

    // A reader leaves the file where it is and says so once.
    FileStore reader = Open(FileStore::Access::ReadOnly);
    // The read-only store reports the damage once through the sink but leaves the file in place.
    reader.Reload();
    EXPECT_TRUE(reader.LastLoad().Ok());
    EXPECT_TRUE(reader.Snapshot().AllKeys().empty());
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    EXPECT_EQ(ReadFile(StorePath()), junk);
    // The reader creates no lock file.
    EXPECT_EQ(FolderEntries(m_folder), Entries{"Recent.store"});

    // A writer moves it aside, says so, and starts empty.
    m_sink.Clear();
    FileStore store = Open();
    store.Reload();
    ASSERT_EQ(m_sink.Messages().size(), 1u);
    const Message& report = m_sink.Messages()[0];
    EXPECT_EQ(report.caption, u"Settings");
    EXPECT_EQ(report.icon, MessageIcon::Warning);
    // The warning names the set-aside file, whose name contains .bad-.
    EXPECT_NE(report.text.find(u".bad-"), std::u16string::npos);
    EXPECT_TRUE(store.Snapshot().AllKeys().empty());
    Entries entries = FolderEntries(m_folder);
    ASSERT_EQ(entries.size(), 2u);
    // One entry is the set-aside copy, which still holds the junk bytes. The store file itself is
    // gone until the next write.
    EXPECT_EQ(entries[1], "Recent.store.lock");
    EXPECT_EQ(ReadFile(m_folder + "/" + entries[0]), junk);

    // Broken again behind the store's back: found by the next write, kept under another name.
    ASSERT_TRUE(store.WriteDword(kRecentKey, u"A", 1).Ok());
    // The file is damaged directly, bypassing the store.
    WriteFile(StorePath(), "[Recent\n");
    ASSERT_TRUE(store.WriteDword(kRecentKey, u"B", 2).Ok());
    // A existed only in the damaged file, so it is lost once that file is set aside, while B lands
    // in a fresh file.
    EXPECT_EQ(store.ReadDword(kRecentKey, u"A"), std::nullopt);
    EXPECT_EQ(Open().ReadDword(kRecentKey, u"B"), 2u);
    // Store, lock and two set-aside copies.
    EXPECT_EQ(FolderEntries(m_folder).size(), 4u);
    EXPECT_EQ(m_sink.Messages().size(), 1u);  // reported once per store
}

// A file size limit makes the write fail half-way, as a full disk does.
TEST_F(FileStoreTest, FullDiskLeavesTheOldFileByteForByte)
{
    ASSERT_TRUE(Open().WriteDword(kRecentKey, u"A", 1).Ok());
    const std::string old = ReadFile(StorePath());
    const int status = test::RunInChild([&] {
        // Ignoring SIGXFSZ turns an over-limit write into an EFBIG error instead of killing the
        // child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        // A string of 50000 characters cannot fit under the 4096-byte limit.
        const IoResult result = Open().WriteSz(kRecentKey, u"Big", std::u16string(50000, u'x'));
        return result.error == EFBIG ? 0 : 11;
    });
    EXPECT_EQ(status, 0);
    // The old content is untouched and no partly written file remains.
    EXPECT_EQ(ReadFile(StorePath()), old);
    EXPECT_EQ(FolderEntries(m_folder), (Entries{"Recent.store", "Recent.store.lock"}));
}

TEST_F(FileStoreTest, FolderThatCannotBeWritten)
{
    ASSERT_TRUE(Open().WriteDword(kRecentKey, u"A", 1).Ok());
    ASSERT_EQ(::chmod(StorePath().c_str(), 0644), 0);
    const std::string old = ReadFile(StorePath());

    ::chmod(m_scratch.Path().c_str(), 0755);
    ::chmod((m_scratch / "config").c_str(), 0755);
    ::chmod(m_folder.c_str(), 0555);
    // The parents are 0755 so the ordinary user can reach the folder, and the folder is 0555. A
    // can still be read, but the write cannot create its new file and fails with EACCES.
    const int status = AsOrdinaryUser([&] {
        FileStore store = Open();
        if (store.ReadDword(kRecentKey, u"A") != 1u) return 11;
        return store.WriteDword(kRecentKey, u"A", 2).error == EACCES ? 0 : 12;
    });
    ::chmod(m_folder.c_str(), 0755);
    // The folder's permissions are restored before checking, so a failed expectation still leaves
    // it removable.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(StorePath()), old);
    EXPECT_EQ(FolderEntries(m_folder), (Entries{"Recent.store", "Recent.store.lock"}));

    // Where the folder should be there is a file: the error names it.
    WriteFile(m_scratch / "plain", "x");
    // The folder path runs through a regular file, so creating it fails with ENOTDIR.
    FileStore blocked(m_scratch / "plain/Velmark", FileStore::Access::ReadWrite, &m_router);
    const IoResult result = blocked.WriteDword(kRecentKey, u"A", 1);
    EXPECT_EQ(result.error, ENOTDIR);
    EXPECT_FALSE(result.message.empty());
}

// A file that exists but cannot be read must not be replaced by a file holding only the
// batch's values.
TEST_F(FileStoreTest, UnreadableFileIsNotOverwritten)
{
    ASSERT_TRUE(Open().WriteDword(kRecentKey, u"A", 1).Ok());
    const std::string old = ReadFile(StorePath());
    // Mode 0 makes the file unreadable to the ordinary user. The folder and lock are opened wide
    // so that only the read can fail.
    ASSERT_EQ(::chmod(StorePath().c_str(), 0), 0);
    ::chmod((m_scratch / "config").c_str(), 0755);
    ::chmod(m_folder.c_str(), 0777);
    ::chmod((m_folder + "/Recent.store.lock").c_str(), 0666);
    const int status = AsOrdinaryUser([&] {
        FileStore store = Open();
        // The load fails with EACCES and leaves the file as it is.
        if (store.LastLoad().error != EACCES) return 11;
        // The write is refused as well, instead of replacing the file with one holding only B.
        return store.WriteDword(kRecentKey, u"B", 2).error == EACCES ? 0 : 12;
    });
    ::chmod(StorePath().c_str(), 0600);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(StorePath()), old);
    // An unreadable file is not reported as unparsable.
    EXPECT_TRUE(m_sink.Messages().empty());
}

// A lock that another program never releases: the write gives up after the wait, with the old
// file intact.
TEST_F(FileStoreTest, AHeldLockIsWaitedForABoundedTime)
{
    ASSERT_TRUE(Open().WriteDword(kRecentKey, u"A", 1).Ok());
    const std::string old = ReadFile(StorePath());
    // Opens the lock file directly and holds an exclusive flock on it until it is closed.
    const int held = ::open((m_folder + "/Recent.store.lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock locks belong to the open file description: another one of this process waits too.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    FileStore store = Open();
    // The wait is two seconds. The 30-second bound below only guards against waiting without end.
    store.SetLockWait(std::chrono::milliseconds(2000));
    const auto start = std::chrono::steady_clock::now();
    // kLockHeld is the result when the store gives up waiting for the lock.
    EXPECT_EQ(store.WriteDword(kRecentKey, u"B", 2).error, kLockHeld);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    // The next write (another group of settings saved on exit) gives up sooner.
    const auto second = std::chrono::steady_clock::now();
    EXPECT_EQ(store.WriteDword(kRecentKey, u"C", 3).error, kLockHeld);
    // This gives up in under 1500 ms, shorter than the 2000 ms set wait.
    EXPECT_LT(std::chrono::steady_clock::now() - second, std::chrono::milliseconds(1500));
    EXPECT_EQ(ReadFile(StorePath()), old);
    ::close(held);
    // Once the lock is released, the same store can write again.
    EXPECT_TRUE(store.WriteDword(kRecentKey, u"B", 2).Ok());
}

// A store file that is a pipe or a device is refused at once, not read for ever.
TEST_F(FileStoreTest, StoreThatIsNotARegularFileIsRefused)
{
    std::filesystem::create_directories(m_folder);
    ASSERT_EQ(::mkfifo(StorePath().c_str(), 0600), 0);
    // The FIFO is refused at load with kNotRegularFile, without blocking for a writer.
    EXPECT_EQ(Open().LastLoad().error, kNotRegularFile);
    std::filesystem::remove(StorePath());
    // A link to a device is followed and refused in the same way.
    std::filesystem::create_symlink("/dev/zero", StorePath());
    EXPECT_EQ(Open().LastLoad().error, kNotRegularFile);
}

// Three processes write their own values at the same time while a fourth reads; every
// value of every writer must be there at the end, and the reader must only ever see
// complete files in which each writer's count and values agree.
TEST_F(FileStoreTest, ConcurrentProcessesLoseNothing)
{
    constexpr int kWriters = 3;
    constexpr std::uint32_t kRounds = 300;
    const std::u16string key = u"Recent\\Writers";
    // The suffix is a single character, which works while kWriters stays below ten.
    const auto countName = [](int w) { return u"Count" + std::u16string(1, char16_t(u'0' + w)); };
    const auto valueName = [](int w, std::uint32_t n) {
        return u"P" + std::u16string(1, char16_t(u'0' + w)) + u"_" + FromUtf8(std::to_string(n));
    };
    // The reader stops once this file exists, and the file is made only after every writer has
    // exited.
    const std::string stopFile = m_scratch / "stop";

    const pid_t reader = test::StartChild([&] {
        std::uint32_t last[kWriters] = {};
        int reads = 0;
        for (bool stop = false; !stop; ++reads) {
            // stop is read before the load, so the last pass reads the file as the writers finally
            // left it.
            stop = std::filesystem::exists(stopFile);
            FileStore store = Open(FileStore::Access::ReadOnly);
            // A failed load or any message would mean the reader met a partial or unparsable file.
            if (!store.LastLoad().Ok() || !m_sink.Messages().empty()) return 20;
            for (int w = 0; w < kWriters; ++w) {
                const std::uint32_t count = store.ReadDword(key, countName(w)).value_or(0);
                // Counts must never go backwards from one read to the next.
                if (count < last[w]) return 21;
                last[w] = count;
                // Every value from 0 to count-1 must already be present, so a count and its values
                // always appear together in one file.
                for (std::uint32_t n = 0; n < count; ++n)
                    if (!store.ReadSz(key, valueName(w, n))) return 22;
            }
        }
        // The check must run more than once to count as a real pass.
        return reads > 1 ? 0 : 23;
    });
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(test::StartChild([&, w] {
            FileStore store = Open();
            for (std::uint32_t round = 0; round < kRounds; ++round) {
                const IoResult result = store.Update([&](StoreTree& tree) {
                    // The count is read inside the batch, from the file as this write sees it.
                    // With a stale snapshot, two rounds would reuse the same n and values would go
                    // missing.
                    const std::uint32_t n = tree.ReadDword(key, countName(w)).value_or(0);
                    tree.SetSz(key, valueName(w, n), u"written by " + countName(w));
                    tree.SetDword(key, countName(w), n + 1);
                });
                if (!result.Ok()) return 10;
            }
            // Any sink message means the writer met a file it could not parse.
            return m_sink.Messages().empty() ? 0 : 11;
        }));
    }
    for (pid_t writer : writers) EXPECT_EQ(test::WaitChild(writer), 0);
    WriteFile(stopFile, "");
    EXPECT_EQ(test::WaitChild(reader), 0);

    FileStore store = Open(FileStore::Access::ReadOnly);
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(store.ReadDword(key, countName(w)), kRounds);
        for (std::uint32_t n = 0; n < kRounds; ++n)
            EXPECT_EQ(store.ReadSz(key, valueName(w, n)), u"written by " + countName(w));
    }
    // Each writer leaves kRounds values plus its count, so the total is 3 × 301 = 903.
    EXPECT_EQ(store.ListValues(key).size(), kWriters * (kRounds + 1));
    // No temporary or set-aside files are left over.
    EXPECT_EQ(FolderEntries(m_folder), (Entries{"Recent.store", "Recent.store.lock"}));
}

TEST(FileStoreFolder, FollowsTheConfigurationHome)
{
    struct Case {
        const char* why;
        const char* config;  // null: unset
        const char* home;
        std::string folder;
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/cfg", "/home/u", "/cfg/Velmark"},
        {"unset", nullptr, "/home/u", "/home/u/.config/Velmark"},
        {"empty", "", "/home/u", "/home/u/.config/Velmark"},
        {"relative is invalid", "cfg", "/home/u", "/home/u/.config/Velmark"},
    };
    // The environment is saved and restored around the cases. The values are copied into strings
    // because setenv may overwrite what getenv returned.
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const char* savedHome = std::getenv("HOME");
    const std::string config = savedConfig ? savedConfig : "", home = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        if (c.config) ::setenv("XDG_CONFIG_HOME", c.config, 1); else ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", c.home, 1);
        // An absolute XDG_CONFIG_HOME is used with /Velmark appended. An unset, empty or relative
        // value falls back to HOME/.config/Velmark.
        EXPECT_EQ(FileStore::DefaultFolder(), c.folder);
    }
    if (savedConfig) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}

}  // namespace
}  // namespace velmark
