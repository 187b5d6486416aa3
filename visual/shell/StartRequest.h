#pragma once
// What the command line asks the visual program to do at start.
//
//   (nothing)                    empty panes
//   OPTIONS_DIALOG               the Options dialog once the window is up (exact, the only argument)
//   FILE                         FILE into the left pane
//   FILE1 FILE2                  FILE1 left, FILE2 right, then Compare Files at once
//   FILE1 FILE2 SETTINGS         the settings file (every group) first, then as above
//   --help, --version            the usage text or the version on standard output; no window
//
// Arguments after the third are ignored. Any other argument starting with "--" is refused with
// the usage text; a file with such a name is given as "./--name".
#include <string>
#include <vector>

namespace velmark {

struct StartRequest {
    enum class Kind { Empty, OptionsDialog, Files, Help, Version, BadOption };
    Kind kind = Kind::Empty;
    std::u16string left;
    std::u16string right;         // empty: only the left file
    std::u16string settingsFile;  // empty: none
    std::u16string badOption;     // BadOption: the refused argument

    // `arguments` are the words after the program's name.
    static StartRequest FromArguments(const std::vector<std::u16string>& arguments);
};

// The usage text of the command line, ending in a line feed.
std::string UsageText();
// "quarnelpro " and the program's version, ending in a line feed.
std::string VersionText();

}  // namespace velmark
