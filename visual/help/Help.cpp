#include "visual/help/Help.h"

namespace velmark {
namespace {

QString& Last()
{
    static QString topic;
    return topic;
}

}  // namespace

void ShowHelpTopic(const QString& topic, QWidget*)
{
    Last() = topic;
}

QString LastHelpTopic() { return Last(); }

}  // namespace velmark
