#pragma once
// What the programs ask of a single file before they read or replace it. Each answer is the
// system's at the moment of asking; a caller that then opens the file still checks that call.
// Error results are errno values, 0 meaning "fine".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmark {

// A file as the system knows it: two paths name the same file (through a link, or another
// spelling of the path) when their identities are equal.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` leads to (links followed); none when it cannot be examined.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// The size in bytes of the regular file `path` leads to; none when it is something else or
// cannot be examined.
std::optional<std::uint64_t> RegularFileSize(const std::string& path);

// Why `path` cannot be read by this user (access with R_OK); 0 when it can.
int ReadAccessError(const std::string& path);

// Why `path` is not a regular file this user can open for reading: the error of opening it
// (without blocking, so a FIFO cannot hold the caller), EISDIR for a folder, EINVAL for a
// device, pipe or socket; 0 when it is one.
int RegularFileOpenError(const std::string& path);

// Why `path` cannot be created or replaced by this user; 0 when it can. A symbolic link at
// `path` is replaced, not written through, so its target's permissions do not matter; a folder
// gives EISDIR; an existing file must be writable (it is not replaced behind its owner's back);
// the folder that holds `path` must be writable and searchable.
int ReplacementError(const std::string& path);

// The current working folder (as the system's bytes), or empty when it cannot be told.
std::string CurrentFolder();

// Appends `bytes` to `path` (created with 0666 less the umask when missing) in one opening,
// without blocking and without taking a terminal as the controlling one; 0 or the error.
int AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace velmark
