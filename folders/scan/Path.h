#pragma once
// One folder being compared (the first folder is "left", the second "right").
//
// After init the text is the folder's full path ending in "/"; that prefix is the folder part.
// While a run walks the folder, the name of a file is put behind the folder part, and entering
// a sub-folder makes its name and a "/" part of the folder part until the walk leaves it again.
// Every name is kept both as UTF-16 text (rows, library calls) and as the bytes the file
// system gave (system calls), so a name that is not valid UTF-8 still reaches its file.
//
// A text never exceeds kMaxLength units, the longest path the system takes (PATH_MAX with its
// terminator); appending that would exceed it is refused and leaves the path unchanged.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "folders/scan/FolderSystem.h"
#include "platform/MessageOutput.h"

namespace velmark {

class Path {
public:
    static constexpr std::size_t kMaxLength = 4095;

    // Prepares the folder from `text`: a relative text is taken from the current folder,
    // "/" and "\\" are both separators (written as "/"), "." and ".." are resolved by the text
    // alone. With `useUnc` the folder is resolved to its canonical path (links followed).
    // The folder length stays 0 when the folder cannot be used: no current folder; canonical
    // resolution failed ("Path::init" error box); the path is too long ("Path::init" box with
    // the system's "File name too long"); the path cannot be examined ("Path::check" box);
    // it is not a folder (no box). The folder is resolved and examined through `system`.
    void init(std::u16string_view text, bool useUnc, MessageRouter& router, FolderSystem& system = SystemFolders());

    // 0 when the folder cannot be used.
    std::size_t FolderLength() const { return m_folderLength; }
    bool Usable() const { return m_folderLength != 0; }

    const std::u16string& Text() const { return m_text; }
    std::u16string_view Folder() const { return std::u16string_view(m_text).substr(0, m_folderLength); }
    // The current text as bytes for system calls.
    const std::string& Native() const { return m_native; }
    std::string_view NativeFolder() const { return std::string_view(m_native).substr(0, m_nativeFolderLength); }

    // Puts a file name behind the folder part, replacing what was there; false (nothing
    // changed) when the text would exceed kMaxLength.
    bool SetName(std::u16string_view name, std::string_view nativeName);
    // Cuts the text back to the folder part.
    void CutBack();

    // What LeaveFolder needs to restore the folder part.
    struct Mark {
        std::size_t folderLength;
        std::size_t nativeFolderLength;
    };
    Mark Save() const { return {m_folderLength, m_nativeFolderLength}; }
    // Makes `name` and "/" part of the folder part; false (nothing changed) when too long.
    bool EnterFolder(std::u16string_view name, std::string_view nativeName);
    // Restores the folder part saved by Save, with nothing behind it.
    void LeaveFolder(Mark mark);

    // The identity of the prepared folder on its file system (set by init).
    dev_t Device() const { return m_device; }
    ino_t Inode() const { return m_inode; }

private:
    std::u16string m_text;
    std::string m_native;
    std::size_t m_folderLength = 0;
    std::size_t m_nativeFolderLength = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// The full-path conversion of init: absolute, "\\" turned into "/", "." and ".." resolved by
// the text, a trailing separator kept. Empty when the current folder cannot be read.
std::u16string FullPath(std::u16string_view text);

// Two prepared folders are the same when they are one folder on disk (same device and inode),
// however they are reached: another spelling, a link, a link to a parent. Two folders whose
// names differ in case only stay two on case-sensitive file systems.
bool IsSameFolder(const Path& a, const Path& b);

}  // namespace velmark
