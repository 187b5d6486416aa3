#include "folders/scan/TestLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {

std::string TestLogLine(const FolderTotals& totals)
{
    char line[128];
    std::snprintf(line, sizeof line, "Identical:%d Different:%d Missing:%d Files with errors:%d\r\n",
                  totals.identical, totals.different, totals.missing, totals.errors);
    return line;
}

bool PrintLogFile(const FolderTotals& totals, MessageRouter& router, const std::string& path)
{
    const std::string line = TestLogLine(totals);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    int error = fd < 0 ? errno : 0;
    for (std::size_t done = 0; error == 0 && done < line.size();) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            error = EIO;
        else if (errno != EINTR)
            error = errno;
    }
    if (fd >= 0 && ::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    ShowSystemError(router, u"PrintLogFile", FromUtf8(path), error);
    return false;
}

}  // namespace velmark
