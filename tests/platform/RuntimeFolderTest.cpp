/*
 * Checks the choice of a private runtime folder. A candidate is used only when it is an absolute
 * path to a real folder with mode 0700. Otherwise a per-user folder under the fallback is made
 * with mode 0700 and returned. Also checks whether a path is a socket owned by the current user.
 */
#include "platform/RuntimeFolder.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace velmark {
namespace {

TEST(RuntimeFolder, OnlyAPrivateFolderIsUsed)
{
    test::ScratchFolder scratch;
    const std::string fallback = scratch / "fallback";
    ASSERT_EQ(::mkdir(fallback.c_str(), 0755), 0);
    // The fallback name ends in the effective user id, for example velmark-runtime-1000 for uid
    // 1000.
    const std::string own = fallback + "/velmark-runtime-" + std::to_string(::geteuid());
    // mkdir followed by chmod makes the mode exact whatever the umask.
    auto folder = [&](const char* name, mode_t mode) {
        const std::string path = scratch / name;
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), mode);
        return path;
    };
    const std::string privateFolder = folder("private", 0700);
    const std::string open = folder("open", 0777);
    const std::string groupReadable = folder("group", 0750);
    const std::string link = scratch / "link";
    // A link to the private folder is refused even though its target qualifies.
    ASSERT_EQ(::symlink(privateFolder.c_str(), link.c_str()), 0);
    struct Case {
        const char* why;
        const char* candidate;
        std::string want;
    } const cases[] = {
        {"private folder of this user", privateFolder.c_str(), privateFolder},
        {"world-writable folder", open.c_str(), own},
        {"folder others may read", groupReadable.c_str(), own},
        {"a link to a private folder", link.c_str(), own},
        {"no folder there", "/nonexistent/runtime", own},
        {"relative path", "private", own},
        {"not set", nullptr, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(PrivateRuntimeFolder(c.candidate, fallback), c.want);
        struct stat info {};
        // Whatever path comes back must itself be a real folder with exactly mode 0700.
        ASSERT_EQ(::lstat(c.want.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // The fallback opened up (or made by someone else) is not used either.
    ASSERT_EQ(::chmod(own.c_str(), 0777), 0);
    // Once the per-user fallback is no longer 0700, the result is an empty string.
    EXPECT_EQ(PrivateRuntimeFolder(open.c_str(), fallback), "");
}

TEST(RuntimeFolder, SocketBelongsToUser)
{
    test::ScratchFolder scratch;
    const std::string path = scratch / "s";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // Binding creates the socket file at path.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(SocketBelongsToUser(path));
    test::WriteFile(scratch / "plain", "x");
    EXPECT_FALSE(SocketBelongsToUser(scratch / "plain"));
    EXPECT_FALSE(SocketBelongsToUser(scratch / "missing"));
    // Only root can give the socket another owner, after which it no longer belongs to the user.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(SocketBelongsToUser(path));
    }
    ::close(fd);
}

}  // namespace
}  // namespace velmark
