#pragma once
// Replacing a file so that nobody ever sees it half written.

#include <cstdint>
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
// in the same folder (".NAME.tmp-PID-...") is written completely and flushed to disk, renamed
// over `path`, and the folder is flushed. On any failure `path` is left byte for byte as it was
// and the temporary file is removed. An existing file keeps its permission bits; a new file gets
// 0666 less the umask. Temporary files of the same name left by writers that no longer run (killed
// while writing) are removed first.
//
// A symbolic link at `path` is never written through: when it belongs to this user it is replaced
// by the new file and its target stays as it was; when it belongs to another user (planted in a
// shared folder) nothing is written and the error is kForeignLink.
IoResult WriteFileAtomically(const std::string& path, std::string_view bytes);

// WriteFileAtomically in steps, for a writer that hands its bytes over piece by piece: Open makes
// the temporary file (after the link check and the removal of stale temporaries), Write adds to
// it, Commit flushes it and renames it over the path. A file that is not committed is removed
// when the object goes, and the path stays as it was. The first failure is kept: later calls do
// nothing and Commit returns it.
class AtomicReplacement {
public:
    AtomicReplacement() = default;
    AtomicReplacement(const AtomicReplacement&) = delete;
    AtomicReplacement& operator=(const AtomicReplacement&) = delete;
    ~AtomicReplacement();

    IoResult Open(const std::string& path);
    bool Write(std::string_view bytes);
    IoResult Commit();
    // Removes the temporary file; the path stays as it was.
    void Discard();
    const IoResult& Failure() const { return m_failure; }
    // The temporary file while it is open (for a signal handler that removes it); else empty.
    const std::string& TemporaryPath() const { return m_tempPath; }

private:
    int m_fd = -1;
    std::string m_path;
    std::string m_tempPath;
    IoResult m_failure;
};

// Read limits: settings and list files are small; the per-user store may grow larger.
constexpr uint64_t kSettingsFileLimit = 4u << 20;
constexpr uint64_t kStoreFileLimit = 64u << 20;

// Reads the whole file; `found` is false (and the result Ok) when it does not exist. Only a
// regular file is read, opened without blocking: a folder fails with EISDIR, a device, pipe or
// socket with kNotRegularFile, a file of more than `limit` bytes with EFBIG.
IoResult ReadWholeFile(const std::string& path, std::string& bytes, bool& found, uint64_t limit);

}  // namespace velmark
