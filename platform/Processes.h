#pragma once
// Other processes: starting a program, collecting children that ended, what a running process
// runs, and who is at the other end of a local socket.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace velmark {

// Starts `program` (a path) with `arguments` (argv[0] included, as bytes) and this process's
// environment, without waiting for it; 0 with `pid` set, or the system's error number.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments, pid_t& pid);

// Whether the child `pid` has ended (it is collected then, so it leaves no zombie); also true
// for a pid that is no child of this process.
bool ChildEnded(pid_t pid);

// Whether a process `pid` exists (one this user may signal).
bool ProcessExists(pid_t pid);

// The file name (no folder) of the executable process `pid` runs, or empty when it cannot be
// read; a deleted executable keeps its name.
std::string ProcessExecutableName(pid_t pid);

// The start of the command line of process `pid`: its arguments, each ended by NUL (at most
// 4096 bytes); empty when it cannot be read.
std::string ProcessCommandLine(pid_t pid);

// The process at the other end of the connected local socket `fd`, when it belongs to this user;
// none otherwise or when the system does not say.
std::optional<pid_t> SameUserPeer(int fd);

}  // namespace velmark
