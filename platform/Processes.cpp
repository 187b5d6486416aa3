/*
 * Wraps POSIX and Linux process calls: spawning a program, reaping or probing a pid, reading its
 * executable and command line from /proc, and checking the user of a socket's peer.
 */
#include "platform/Processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string_view>

extern char** environ;

namespace velmark {

int StartProgram(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid)
{
    // posix_spawn takes non-const char*, so the arguments are copied into strings it may point
    // into; argv ends with the required null entry.
    std::vector<std::string> bytes = arguments;
    std::vector<char*> argv;
    for (std::string& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

bool ChildEnded(pid_t pid)
{
    // waitpid gives 0 while the child runs, its pid once it has ended and -1 when it is no child
    // of ours, so only a running child yields false.
    return ::waitpid(pid, nullptr, WNOHANG) != 0;
}

bool ProcessExists(pid_t pid)
{
    return ::kill(pid, 0) == 0;
}

std::string ProcessExecutableName(pid_t pid)
{
    char target[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    std::string path(target, static_cast<std::size_t>(length));
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
        path.resize(path.size() - deleted.size());
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    return path.substr(path.rfind('/') + 1);
}

std::string ProcessCommandLine(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/cmdline";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {};
    char buffer[4096];
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    return std::string(buffer, got);
}

std::optional<pid_t> SameUserPeer(int fd)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    if (credentials.uid != ::getuid())
        return std::nullopt;
    return credentials.pid;
}

}  // namespace velmark
