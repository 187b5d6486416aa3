#pragma once
// What the command line asks the visual program to do at start.
//
//   (nothing)                    empty panes
//   OPTIONS_DIALOG               the Options dialog once the window is up (exact, the only argument)
//   FILE                         FILE into the left pane
//   FILE1 FILE2                  FILE1 left, FILE2 right, then Compare Files at once
//   FILE1 FILE2 SETTINGS         the settings file (every group) first, then as above
//
// Arguments after the third are ignored.
#include <string>
#include <vector>

namespace velmark {

struct StartRequest {
    enum class Kind { Empty, OptionsDialog, Files };
    Kind kind = Kind::Empty;
    std::u16string left;
    std::u16string right;         // empty: only the left file
    std::u16string settingsFile;  // empty: none

    // `arguments` are the words after the program's name.
    static StartRequest FromArguments(const std::vector<std::u16string>& arguments);
};

}  // namespace velmark
