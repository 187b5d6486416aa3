#pragma once
// The visual program's message boxes: every Message becomes a QMessageBox with the message's
// caption and icon, an OK button (and Cancel for OK/Cancel messages) and, when the message has a
// help topic, a Help button that opens the topic without closing the box.
#include "platform/MessageOutput.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmark {

class QtMessageSink : public MessageSink {
public:
    using HelpHandler = std::function<void(const QString& topic)>;

    // `owner` (may be null) is the parent of the boxes.
    explicit QtMessageSink(QWidget* owner = nullptr) : m_owner(owner) {}

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Called with the message's topic when its Help button is pressed.
    void SetHelpHandler(HelpHandler handler) { m_help = std::move(handler); }

    // Must be called on the thread of the user interface.
    MessageAnswer Show(const Message& message) override;

private:
    QWidget* m_owner;
    HelpHandler m_help;
};

}  // namespace velmark
