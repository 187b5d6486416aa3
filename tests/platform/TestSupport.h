#pragma once
// Helpers of the platform tests: the shared scratch folder and file helpers, and running code in
// a child process.

#include "tests/common/ScratchFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace velmark::test {

// Starts `body` in a forked child and returns its exit status once it ends, or -1 when it
// was killed. The child never returns into the test framework.
inline pid_t StartChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    return pid;
}

inline int WaitChild(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunInChild(const std::function<int()>& body)
{
    return WaitChild(StartChild(body));
}

}  // namespace velmark::test
