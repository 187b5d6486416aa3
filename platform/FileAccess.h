#pragma once
// The file calls of the visual program's editor and loading steps: opening a file for reading
// with the system's reason on failure, closing a descriptor, asking whether a file may be
// replaced, and the user the files belong to. Error results are errno values, 0 meaning "fine".

#include <string>

namespace velmark {

// Opens `path` read-only (closed on exec); `fd` is the descriptor, or -1 on failure.
int OpenForReading(const std::string& path, int& fd);

// Closes a descriptor that nothing else owns.
void CloseDescriptor(int fd);

// Why the file at `path` must not be replaced by a save of its text; 0 when it may be. A missing
// file or a symbolic link (replaced, not written through) may be; a folder gives EISDIR; a file
// this user cannot write, or one made read-only for all (even for the super-user), is refused.
int ReplaceRefusal(const std::string& path);

// The real user id of the process.
unsigned CurrentUserId();

}  // namespace velmark
