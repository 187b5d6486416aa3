#pragma once
// The file-type filter of the Open and Save dialogs, in the form QFileDialog takes
// ("XML files (*.xml);;All files (*.*);;(*.txt) (*.txt)").
#include <QString>

#include <string>
#include <vector>

namespace velmark {

// "XML files (*.xml)" and "All files (*.*)", then each stored pattern (the store's "Filter1" to
// "Filter8", in order) that is neither "*.*" nor "*.xml" (letter case not counting) as
// "(PATTERN) (PATTERN)". Patterns stop being added once the filter has grown to 212 units in
// the system's count (every description and pattern with its terminator).
QString BuildFileFilter(const std::vector<std::u16string>& storedPatterns);

// The "All files (*.*)" filter of the dialogs for settings and list files.
QString AllFilesFilter();

}  // namespace velmark
