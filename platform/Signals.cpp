/*
 * Handles stop signals in two ways. ForwardStopSignals turns SIGTERM and SIGINT into single bytes
 * on a non-blocking socket pair, which a thread reads back with NextForwardedSignal until
 * StopForwardingSignals restores the saved handlers. RemoveUnfinishedFileOnStop instead makes
 * SIGTERM, SIGINT and SIGHUP remove the remembered file and exit. Both install handlers for
 * SIGTERM and SIGINT, so whichever is called last holds them.
 */
#include "platform/Signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace velmark {
namespace {

// Kept in fixed storage: the signal handler may use neither the heap nor locks.
char g_unfinished[4096];
volatile sig_atomic_t g_hasUnfinished = 0;

void RemoveAndExit(int)
{
    if (g_hasUnfinished)
        ::unlink(g_unfinished);
    ::_exit(1);
}

int g_forward[2] = {-1, -1};  // [0] read by the waiting thread, [1] written by the handler
struct sigaction g_previous[2];
constexpr int kForwarded[2] = {SIGTERM, SIGINT};

void Forward(int signal)
{
    // write may change errno, which the interrupted code could be reading.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_forward[1], &number, 1);
    errno = saved;
}

}  // namespace

int ForwardStopSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_forward) != 0)
        return -1;
    struct sigaction action {};
    action.sa_handler = Forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kForwarded[i], &action, &g_previous[i]);
    return g_forward[0];
}

void StopForwardingSignals()
{
    if (g_forward[0] < 0)
        return;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kForwarded[i], &g_previous[i], nullptr);
    ::close(g_forward[0]);
    ::close(g_forward[1]);
    g_forward[0] = g_forward[1] = -1;
}

int NextForwardedSignal()
{
    unsigned char number = 0;
    // Returns 0 when nothing waits, because the non-blocking read then fails, or when forwarding
    // is off.
    return g_forward[0] >= 0 && ::read(g_forward[0], &number, 1) == 1 ? number : 0;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

void RemoveUnfinishedFileOnStop()
{
    struct sigaction stop {};
    stop.sa_handler = RemoveAndExit;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &stop, nullptr);
}

void RememberUnfinishedFile(const std::string& path)
{
    // The flag drops first, so a signal during the copy never sees a half-written path.
    g_hasUnfinished = 0;
    if (!path.empty() && path.size() < sizeof g_unfinished) {
        std::memcpy(g_unfinished, path.c_str(), path.size() + 1);
        g_hasUnfinished = 1;
    }
}

void ForgetUnfinishedFile()
{
    g_hasUnfinished = 0;
}

}  // namespace velmark
