#pragma once
// The program's help: topics such as "htm/validat.htm" shown in the help window.
#include <QString>

class QWidget;

namespace velmark {

// Shows `topic` (a page name under help/, empty: the start page) in the help window.
void ShowHelpTopic(const QString& topic, QWidget* parent = nullptr);
// The topic last asked for (for tests).
QString LastHelpTopic();

// The page a widget's F1 opens: a message box, a dialog or one of its controls carries it in
// this property; F1 shows the topic of the focused control or of the nearest window holding it.
inline constexpr char kHelpTopicProperty[] = "helpTopic";
void SetHelpTopic(QWidget* widget, const QString& topic);

// The folder of the help pages: "help" beside the program, else the installed data folder.
// Empty when neither holds the start page.
QString HelpFolder();
// Uses `folder` instead (tests).
void SetHelpFolder(const QString& folder);
// The start page's name inside the help folder.
inline constexpr char kHelpStartPage[] = "index.htm";

}  // namespace velmark
