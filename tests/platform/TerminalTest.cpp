#include "platform/Terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace velmark {
namespace {

TEST(Terminal, ExecutableDirHoldsThisProgram)
{
    const std::string dir = ExecutableDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(dir + "/platform_tests"));
}

// A new session has no controlling terminal until it opens one; the answer must follow,
// whatever terminal the test itself was started from.
TEST(Terminal, FollowsTheSessionsControllingTerminal)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminals here";
    const std::string slave = ::ptsname(master);

    const int status = test::RunInChild([&] {
        if (::setsid() < 0) return 10;
        if (HasControllingTerminal()) return 11;
        // Opening a terminal without O_NOCTTY makes it the new session's controlling one.
        const int fd = ::open(slave.c_str(), O_RDWR);
        if (fd < 0) return 12;
        if (!HasControllingTerminal()) return 13;
        ::close(fd);
        return 0;
    });
    ::close(master);
    EXPECT_EQ(status, 0) << "10 setsid, 11 terminal before, 12 open, 13 none after";
}

}  // namespace
}  // namespace velmark
