#pragma once
// Saving the ignore list, the key list and the entire-element list to list files, and finding the
// default ignore file. Lists are read back with LoadOptions and the group of their kind.
//
// A save appends to the chosen file: first the header comment "#These rows were added by Quarnel"
// (preceded by an empty line when the file is not empty), then one "key=value" line per entry,
// every line ended by carriage return and line feed, in the system code page (UTF-8) without a
// byte-order mark. The file is replaced atomically with its old bytes plus the new lines, so an
// interrupted save leaves it as it was.
#include "platform/MessageOutput.h"
#include "settings/SettingsKeys.h"

#include <string>

namespace velmark {

class Rules;

enum class ListKind {
    IgnoredElements,  // the rules in table order, each followed by its "Condition=" line, then
                      // "CommonIgnoredAttributes=" when that list is not empty
    KeyElements,      // the "KeyElement=" lines in table order, then "KeyAttribute=" when defined
    EntireElements,   // the "EntireElement=" lines in table order
};

// The group a reader passes to LoadOptions for a list of this kind.
SettingsGroup GroupOf(ListKind kind);

// The entry lines of one list as saved (no header); empty when the list has nothing to save.
std::u16string ListEntriesText(const Rules& rules, ListKind kind);

enum class SaveListResult {
    Saved,
    NothingToSave,  // the list is empty; the file is not touched
    Failed,         // the system-error box "OpenFileToAppend" with the path was shown
};

// Appends the list to the file at `path` (UTF-8 path), creating the file when missing.
SaveListResult SaveListToFile(const std::string& path, const Rules& rules, ListKind kind,
                              MessageRouter& messages);

inline constexpr const char* kDefaultIgnoreFileName = "quarnelpro.ignored";

// The default ignore file: "quarnelpro.ignored" in the folder of the running executable when it
// exists there, else in `fallbackFolder` when it exists there, else in the installed data folder
// (the one beside the program's bin folder, then the configured one); when none exists, the path
// in the executable's folder (or in `fallbackFolder` when that folder is unknown).
std::string DefaultIgnoreFilePath(const std::string& fallbackFolder = {});

// The same search for a program in `programFolder` (empty: unknown).
std::string DefaultIgnoreFilePathFor(const std::string& programFolder, const std::string& fallbackFolder);

}  // namespace velmark
