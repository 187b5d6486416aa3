#pragma once
// The line the unattended test mode leaves behind.

#include <string>

#include "folders/scan/ResultRow.h"
#include "platform/MessageOutput.h"

namespace velmark {

// "Identical:%d Different:%d Missing:%d Files with errors:%d\r\n" with the counters of `totals`.
std::string TestLogLine(const FolderTotals& totals);

// PrintLogFile: appends TestLogLine to `path` (created when missing; "test.log" in the current
// folder by default) and closes it at once. When the file cannot be opened or written, shows
// the "PrintLogFile" error box with `path` and returns false. Never waits for a reader when
// the name is a FIFO.
bool PrintLogFile(const FolderTotals& totals, MessageRouter& router, const std::string& path = "test.log");

}  // namespace velmark
