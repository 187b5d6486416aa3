#include "folders/window/HelpRequest.h"

namespace velmark {
namespace {

QString& LastTopic()
{
    static QString topic;
    return topic;
}

}  // namespace

void RequestHelpTopic(QWidget*, const QString& topic) { LastTopic() = topic; }

QString LastRequestedHelpTopic() { return LastTopic(); }

}  // namespace velmark
