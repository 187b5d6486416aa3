#pragma once
// The reader of settings files and list files. One file may hold settings and list lines
// together; the caller's SettingsGroup mask says which kinds of lines take effect.
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

class Rules;

// Where the lines of a file go.
struct SettingsTarget {
    CompareOptions& options;
    MessageRouter& messages;  // shows the error box of a file that cannot be read
    Rules* rules = nullptr;   // the lists; without them list lines are skipped
};

// Reads the whole file at `path` (UTF-8 path) and applies, in file order, every line whose key's
// group is in `groups`: later settings override earlier ones, list lines add entries (refused
// entries are skipped silently). Afterwards the CompareLevel limits are recomputed. Returns false,
// after the system-error box with location "LoadOptions" and the path, when the file cannot be
// read; nothing is applied then.
bool LoadOptions(const std::string& path, uint32_t groups, SettingsTarget& target);

// The same for the bytes of a file already in memory.
void ApplySettingsBytes(std::string_view bytes, uint32_t groups, SettingsTarget& target);

}  // namespace velmark
