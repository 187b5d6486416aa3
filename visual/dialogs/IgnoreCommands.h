#pragma once
// The commands of the ignore and key dialogs: 570 Ignore Elements, 571 Ignore Particular Element,
// 1074 Ignored Elements..., 1600 Key Attribute, 1080 and 1081 Key Element; each ends with the
// reload question when the change takes effect only after loading the files again.
namespace velmark {

class MainWindow;
class Rules;
struct XMLNode;

// `command` 570 (Ignore Elements) or 571 (Ignore Particular) on the selected element: the dialog
// when DisplayConfirmation is on, else the direct toggle.
void IgnoreElementCommand(MainWindow& window, int command);
void IgnoredElementsCommand(MainWindow& window);
void KeyAttributeCommand(MainWindow& window);
// `command` 1080 (Key Element: both panes are redrawn) or 1081 (the selection is made anew).
void KeyElementCommand(MainWindow& window, int command);

// The toggle of 570 and 571 without a dialog. False when a new rule was needed and the list is
// full (nothing changed then).
bool ToggleIgnore(Rules& rules, bool byFullName, XMLNode& element, bool particular);

// When reloadNeeded is set and a file is loaded: the question, and on Yes both files are loaded
// again and compared.
void OfferReload(MainWindow& window);

}  // namespace velmark
