#pragma once
// F1: the topic this program shows in the help window it shares with the visual program; the
// last topic asked for is kept for tests.

#include <QString>

class QWidget;

namespace velmark {

inline const QString kDorvaneHelpTopic = QStringLiteral("htm/dorvane.htm");

void RequestHelpTopic(QWidget* owner, const QString& topic);
// The topic of the last request (empty when none); for tests.
QString LastRequestedHelpTopic();

}  // namespace velmark
