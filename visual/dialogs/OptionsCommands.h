#pragma once
// Command 580 "Options..." (also the command line "OPTIONS_DIALOG" and the folder program's
// request) with what follows its OK, and 1057 "Fonts > XML Tree".
#include "settings/store/LogicalFont.h"

#include <QFont>

namespace velmark {

class MainWindow;

// Runs the Options dialog; after OK the colours, the reload question or a new comparison or a
// redraw, and the folder program's notice. While a job runs, the dialog waits for its end.
void OptionsCommand(MainWindow& window);
// The font chooser for both panes, starting from their font; the choice is kept in the store.
void TreeFontCommand(MainWindow& window);

// A Qt font as the store keeps it (height as negative pixel size).
LogicalFont LogicalFontOf(const QFont& font);

}  // namespace velmark
