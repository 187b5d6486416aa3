#pragma once
// The program's help: topics such as "htm/validat.htm" shown in the help window.
#include <QString>

class QWidget;

namespace velmark {

// Shows `topic` (a page name under help/, empty: the start page) in the help window.
void ShowHelpTopic(const QString& topic, QWidget* parent = nullptr);
// The topic last asked for (for tests).
QString LastHelpTopic();

}  // namespace velmark
