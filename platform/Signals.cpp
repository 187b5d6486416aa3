#include "platform/Signals.h"

#include <unistd.h>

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

}  // namespace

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
