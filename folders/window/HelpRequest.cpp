/*
 * Each request stores its topic in a function-local static before showing help, so
 * LastRequestedHelpTopic returns the latest.
 */
#include "folders/window/HelpRequest.h"

#include "visual/help/Help.h"

namespace velmark {
namespace {

QString& LastTopic()
{
    static QString topic;
    return topic;
}

}  // namespace

void RequestHelpTopic(QWidget* owner, const QString& topic)
{
    LastTopic() = topic;
    ShowHelpTopic(topic, owner);
}

QString LastRequestedHelpTopic() { return LastTopic(); }

}  // namespace velmark
