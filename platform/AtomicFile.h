#pragma once
// Replacing a file so that nobody ever sees it half written.

#include <string>
#include <string_view>

namespace velmark {

// Outcome of a file operation. `error` is an errno value (0 = success), `path` the file the
// caller named (or the folder that could not be made) and `message` a readable English line
// ("cannot write <path>: <reason>").
// A caller that shows it to the user passes `error` and `path` to ShowSystemError.
struct IoResult {
    int error = 0;
    std::string path;
    std::string message;

    bool Ok() const { return error == 0; }
    static IoResult Failure(int error, std::string path, std::string_view action);
};

// Replaces (or creates) `path` with exactly `bytes`: a temporary file with a unique name
// in the same folder is written completely and flushed to disk, renamed over `path`, and
// the folder is flushed. On any failure `path` is left byte for byte as it was and the
// temporary file is removed. An existing file keeps its permission bits; a new file gets
// 0666 less the umask. When `path` is a symbolic link, the file it points to is replaced.
IoResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// Reads the whole file; `found` is false (and the result Ok) when it does not exist.
IoResult ReadWholeFile(const std::string& path, std::string& bytes, bool& found);

}  // namespace velmark
