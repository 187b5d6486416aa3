/*
 * Formats the run's four file counters as one line and appends it to a log file. A failed append
 * is reported through the router's error box.
 */
#include "folders/scan/TestLog.h"

#include <cstdio>

#include "platform/FileFacts.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {

std::string TestLogLine(const FolderTotals& totals)
{
    // 128 bytes hold the fixed text plus four int values of at most 11 characters each.
    char line[128];
    std::snprintf(line, sizeof line, "Identical:%d Different:%d Missing:%d Files with errors:%d\r\n",
                  totals.identical, totals.different, totals.missing, totals.errors);
    return line;
}

bool PrintLogFile(const FolderTotals& totals, MessageRouter& router, const std::string& path)
{
    const std::string line = TestLogLine(totals);
    const int error = AppendToFile(path, line);
    if (error == 0)
        return true;
    // The UTF-8 path is turned into UTF-16 for the box; the system error code names the cause.
    ShowSystemError(router, u"PrintLogFile", FromUtf8(path), error);
    return false;
}

}  // namespace velmark
