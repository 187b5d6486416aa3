#include "visual/shell/QtMessageSink.h"

#include "visual/help/Help.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace velmark {
namespace {

QMessageBox::Icon BoxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        break;
    }
    return QMessageBox::Information;
}

}  // namespace

MessageAnswer QtMessageSink::Show(const Message& message)
{
    QMessageBox box(BoxIcon(message.icon), QString::fromStdU16String(message.caption),
                    QString::fromStdU16String(message.text), QMessageBox::Ok, m_owner);
    if (message.buttons == MessageButtons::OkCancel)
        box.addButton(QMessageBox::Cancel);
    if (message.hasHelp) {
        QAbstractButton* help = box.addButton(QMessageBox::Help);
        // The box closes on every button; help is shown beside it instead.
        help->disconnect();
        const QString topic = QString::fromStdU16String(message.helpTopic);
        QObject::connect(help, &QAbstractButton::clicked, &box, [this, topic, &box] {
            if (m_help)
                m_help(topic);
            else
                ShowHelpTopic(topic, &box);
        });
        // F1 while the box is open shows the same topic.
        SetHelpTopic(&box, topic);
    }
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Cancel) ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

}  // namespace velmark
