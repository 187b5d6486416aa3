#pragma once
// The folder for this user's sockets. A runtime folder that others may write into lets them
// replace a program's socket, so it is used only when it is private: owned by this user, a real
// folder (not a link), mode 0700.

#include <string>

namespace velmark {

// `candidate` ($XDG_RUNTIME_DIR, may be null) when it is an absolute path of a private folder;
// otherwise "<fallbackBase>/velmark-runtime-UID", created with mode 0700 when missing and used only
// when it is private too. Empty when neither is: the caller then has no runtime folder.
std::string PrivateRuntimeFolder(const char* candidate, const std::string& fallbackBase = "/tmp");

// Whether `path` is a socket that belongs to this user (a link is not followed).
bool SocketBelongsToUser(const std::string& path);

}  // namespace velmark
