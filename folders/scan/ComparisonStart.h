#pragma once
// The checks that come before a run: the two folders and the filter text of the window
// become the prepared paths and the settings of the run.

#include <memory>
#include <optional>
#include <string>

#include "folders/scan/Path.h"
#include "folders/scan/RunInterfaces.h"
#include "platform/MessageOutput.h"

namespace velmark {

// What the window holds when Compare is pressed.
struct ComparisonInputs {
    std::u16string firstFolder;   // only the first 259 characters count
    std::u16string secondFolder;  // likewise
    std::u16string filterText;    // only the first 59 characters count
    bool includeSubDirs = false;
    bool useUnc = false;
    // The chosen options file when "Use Options File" is checked.
    std::optional<std::u16string> optionsFile;
};

struct PreparedRun {
    RunSettings settings;
    std::unique_ptr<Path> left;
    std::unique_ptr<Path> right;
};

enum class StartRefusal {
    None,                // ready: the run may start
    SecondFolderEmpty,   // no message
    FolderDoesNotExist,  // "Folder does not exist..." shown
    SameFolder,          // "The same folder selected" shown
    OptionsUnreadable,   // "LoadOptions" error box with the options file shown
};

// The first folder is prepared (Path::init) unless its text is empty or only blanks and control
// characters; then the second the same way, stopping without a message when it is empty. A
// missing or unusable folder shows "Folder does not exist\n\nSelect the \"Use Network UNC\"
// checkbox if path is a network folder.", the same folder on both sides (IsSameFolder) "The
// same folder selected", both with the caption "Error" and the stop icon. An options file that
// cannot be opened for reading or is not a regular file gives the "LoadOptions" error box once,
// here, instead of a failed library call for every pair. On None `run` holds
// both paths and the settings (filter list from the filter text, "*.xml" when it has none).
StartRefusal PrepareComparison(const ComparisonInputs& inputs, MessageRouter& router, PreparedRun& run);

}  // namespace velmark
