#pragma once
// F1: the topic this program asks the shared help window for. The request goes through one
// function so that the help window can take it over; until then it is recorded.

#include <QString>

class QWidget;

namespace velmark {

inline const QString kDorvaneHelpTopic = QStringLiteral("htm/dorvane.htm");

void RequestHelpTopic(QWidget* owner, const QString& topic);
// The topic of the last request (empty when none); for tests.
QString LastRequestedHelpTopic();

}  // namespace velmark
