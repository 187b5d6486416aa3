#pragma once
// Telling a running folder comparison program that the settings changed: the options-changed
// message (1025, no bytes) on its local socket. Nothing happens when none runs.
#include <QString>

#include <cstdint>

namespace velmark {

inline constexpr uint64_t kOptionsChangedMessage = 1025;
inline constexpr char16_t kFolderProgramSocketName[] = u"Dorvane (64-bit)";

// The folder program's socket beside the visual program's, in the user's runtime folder.
QString FolderProgramSocketPath();

// Sends the message; returns whether a folder program took it.
bool NotifyFolderProgram(const QString& socketPath = FolderProgramSocketPath());

}  // namespace velmark
