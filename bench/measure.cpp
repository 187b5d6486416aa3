// velmark_measure CMD [ARGS...]: runs CMD and, once it has ended, prints on standard output
//   wall_seconds: S      elapsed time from start to end
//   max_rss_kb: K        peak resident memory of CMD, in kilobytes
//   user_seconds: U, system_seconds: Y
// after whatever CMD printed itself. Exit status: CMD's, 128 + signal when it was killed,
// 127 when it could not be started.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace velmark {
namespace {

double Seconds(const timeval& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

int Run(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: velmark_measure CMD [ARGS...]\n", stderr);
        return 2;
    }
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "velmark_measure: fork: %s\n", std::strerror(errno));
        return 127;
    }
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "velmark_measure: cannot run %s: %s\n", argv[1], std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "velmark_measure: wait: %s\n", std::strerror(errno));
            return 127;
        }
    }
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("wall_seconds: %.6f\nmax_rss_kb: %ld\nuser_seconds: %.6f\nsystem_seconds: %.6f\n", wall.count(),
                usage.ru_maxrss, Seconds(usage.ru_utime), Seconds(usage.ru_stime));
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace
} // namespace velmark

int main(int argc, char** argv)
{
    return velmark::Run(argc, argv);
}
