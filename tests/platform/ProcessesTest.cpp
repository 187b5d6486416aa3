/*
 * Checks process queries on the test process itself, starting and collecting a short child, and
 * naming the process at the other end of a local socket.
 */
#include "platform/Processes.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace velmark {
namespace {

TEST(Processes, ThisProcessIsKnownByItsNameAndCommandLine)
{
    const pid_t self = ::getpid();
    EXPECT_TRUE(ProcessExists(self));
    // The expected name is the test binary's own name.
    EXPECT_EQ(ProcessExecutableName(self), "platform_tests");
    const std::string commandLine = ProcessCommandLine(self);
    // The command line holds NUL-separated arguments, and the first one contains the binary's
    // name.
    ASSERT_NE(commandLine.find('\0'), std::string::npos);
    EXPECT_NE(commandLine.substr(0, commandLine.find('\0')).find("platform_tests"), std::string::npos);
}

TEST(Processes, AStartedChildIsCollectedOnceEnded)
{
    pid_t pid = 0;
    ASSERT_EQ(StartProgram("/bin/sh", {"sh", "-c", "exit 0"}, pid), 0);
    bool ended = false;
    // Polls up to 500 times, 10 ms apart, which is about five seconds in all.
    for (int i = 0; i < 500 && !ended; ++i) {
        ended = ChildEnded(pid);
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended);
    EXPECT_FALSE(ProcessExists(pid));  // collected: no zombie left
    // A program that cannot be started gives a nonzero result.
    EXPECT_NE(StartProgram("/nonexistent/program", {"program"}, pid), 0);
}

TEST(Processes, APeerOfTheSameUserIsNamed)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    // Both ends belong to this process, so the peer is its own pid. An invalid descriptor gives a
    // false result.
    EXPECT_EQ(SameUserPeer(pair[0]), ::getpid());
    EXPECT_FALSE(SameUserPeer(-1));
    ::close(pair[0]);
    ::close(pair[1]);
}

}  // namespace
}  // namespace velmark
