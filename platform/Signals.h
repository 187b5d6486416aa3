#pragma once
// The signals a program of the suite answers itself.

#include <string>

namespace velmark {

// A write past the file size limit (ulimit -f) fails with EFBIG, reported like any failed
// write, instead of ending the process with SIGXFSZ.
void IgnoreFileSizeSignal();

// SIGTERM, SIGINT and SIGHUP end the process with status 1 after removing the unfinished file
// remembered below, so a program told to stop leaves no half-written temporary file behind.
void RemoveUnfinishedFileOnStop();

// The temporary file being written now (one at a time; a path too long to keep is not kept).
void RememberUnfinishedFile(const std::string& path);
// The remembered file is finished or gone: a stop no longer removes it.
void ForgetUnfinishedFile();

}  // namespace velmark
