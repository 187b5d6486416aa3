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

// SIGTERM and SIGINT forwarded instead of acting: the handler only writes the signal's number to
// a non-blocking socket pair, whose read end is returned (-1 when the pair cannot be made) for a
// thread that waits on it and reads the numbers with NextForwardedSignal. One forwarding at a
// time; StopForwardingSignals brings the previous handlers back and closes the pair.
int ForwardStopSignals();
void StopForwardingSignals();
// The number of the next forwarded signal, or 0 when none waits.
int NextForwardedSignal();

// The temporary file being written now (one at a time; a path too long to keep is not kept).
void RememberUnfinishedFile(const std::string& path);
// The remembered file is finished or gone: a stop no longer removes it.
void ForgetUnfinishedFile();

}  // namespace velmark
