#pragma once
// The engine objects and settings of one run of the visual program: the settings record and the
// program's own values, the name table, rules and comparison, the per-user store and the router
// of the window's message boxes. Owned by the main window; the panes and the loading thread
// refer to them.
#include "engine/compare/Comparison.h"
#include "engine/model/NameTable.h"
#include "engine/options/CompareOptions.h"
#include "engine/rules/RuleHooks.h"
#include "engine/rules/Rules.h"
#include "platform/FileStore.h"
#include "platform/MessageOutput.h"
#include "settings/store/LogicalFont.h"
#include "settings/store/PaneColors.h"
#include "settings/store/VisualSettings.h"

#include <optional>
#include <string>

namespace velmark {

struct ShellSession {
    // `boxes` shows the window's message boxes; `storeFolder` holds the store file.
    ShellSession(MessageSink& boxes, const std::string& storeFolder);
    ShellSession(const ShellSession&) = delete;
    ShellSession& operator=(const ShellSession&) = delete;

    // Reads the comparison values, the program's values (reset when another version wrote them),
    // the colours and the tree font. Returns whether the reset was applied.
    bool ReadStore();

    MessageSink& boxes;
    MessageRouter router;
    CompareOptions options;
    VisualSettings visual;
    PaneColors colors;
    std::optional<LogicalFont> treeFont;  // from "Font1" when stored
    NameTable names;
    Rules rules{names, options};
    RuleHooks hooks{rules};
    Comparison comparison{options, rules, MatchThresholds::Visual()};
    FileStore store;
    // Cleared when a settings file named on the command line was read: the store keeps the
    // user's own settings.
    bool saveSettingsOnExit = true;
};

}  // namespace velmark
