#pragma once
// The main window's command surface as data: every command with its menu text, key, whether it
// starts greyed and its tool tip; the commands that a selection enables and those that a
// comparison enables; the positions of the command tool bar.
#include <QKeySequence>
#include <QString>

#include <span>

namespace velmark {

struct CommandSpec {
    int id = 0;
    const char* text = "";     // menu text with its mnemonic; empty for key-only commands
    QKeyCombination key{};      // empty: no key
    bool startGrey = false;
    const char* toolTip = "";  // tool bar buttons only
};

std::span<const CommandSpec> Commands();

// Enabled by the first selection of an element (and greyed again when a load starts).
std::span<const int> SelectionCommands();
// Enabled while a comparison result is shown.
std::span<const int> ComparedCommands();
// The command tool bar from left to right; 0 is a separator.
std::span<const int> CommandBarPositions();

// Texts of the submenus that the context menu shares with the menu bar.
inline constexpr const char* kSaveElementsMenu = "Save &Elements";
inline constexpr const char* kInsertReplaceMenu = "Insert and Replace";
inline constexpr const char* kKeyElementsMenu = "&Key Elements";
inline constexpr const char* kFontsMenu = "Fonts";

}  // namespace velmark
