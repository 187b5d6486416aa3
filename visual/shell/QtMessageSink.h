#pragma once
// The visual program's message boxes: every Message becomes a QMessageBox with the message's
// caption and icon, an OK button (and Cancel for OK/Cancel messages) and, when the message has a
// help topic, a Help button that opens the topic without closing the box. Enter is OK; Escape is
// Cancel, or OK when there is no Cancel. Lines of the form "Label      :  value" that follow one
// another are shown as two aligned columns.
#include "platform/MessageOutput.h"

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace velmark {

class QtMessageSink : public MessageSink {
public:
    // Called with the message's topic and the open box when its Help button is pressed.
    using HelpHandler = std::function<void(const QString& topic, QWidget* box)>;

    // `owner` (may be null) is the parent of the boxes.
    explicit QtMessageSink(QWidget* owner = nullptr) : m_owner(owner) {}

    void SetOwner(QWidget* owner) { m_owner = owner; }
    // Without a handler the Help button is shown disabled.
    void SetHelpHandler(HelpHandler handler) { m_help = std::move(handler); }

    // Must be called on the thread of the user interface.
    MessageAnswer Show(const Message& message) override;

    // Sets up the box of `message` without showing it; `exec` it, or read it in a test.
    void Prepare(QMessageBox& box, const Message& message);

    // The box text: plain text, or, when it has a block of aligned "Label :  value" lines, rich
    // text with that block as a table (label, colon, value) and every other line as it was.
    static QString BoxText(const QString& text, bool* rich = nullptr);

private:
    QWidget* m_owner;
    HelpHandler m_help;
};

}  // namespace velmark
