/*
 * Turns each Message into a QMessageBox. Show builds a box on the stack and lets Prepare set the
 * icon, caption, text and buttons, plus a Help button when the message has a topic. It then runs
 * the box modally and maps the clicked button to an answer. BoxText decides between plain and rich
 * text, using the AlignedLine pattern to find the lines it lays out as a table.
 */
#include "visual/shell/QtMessageSink.h"

#include "visual/help/Help.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

namespace velmark {
namespace {

// MessageIcon::Information, and any value the switch does not list, end at the final return, so
// every box gets an icon.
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

// "Identical  :  37": a label padded with blanks, a colon and two blanks, a value.
const QRegularExpression& AlignedLine()
{
    // The label must start with a non-blank, and the lazy group stops before the padding blanks.
    // Exactly two blanks must follow the colon, so "Name: x" or "Name :x" stays plain. One static
    // instance serves every call.
    static const QRegularExpression line(QStringLiteral("^(\\S.*?) *:  (\\S.*)$"));
    return line;
}

}  // namespace

QString QtMessageSink::BoxText(const QString& text, bool* rich)
{
    // Example: in "Identical  :  37\nChanged  :  4\nDone" the first two lines match and each has a
    // matching neighbour, so they become one two-row table and "Done" becomes a div. A lone
    // matching line stays a div.
    const QStringList lines = text.split(u'\n');
    // Only two or more such lines in a row make a block worth aligning.
    std::vector<bool> aligned(static_cast<size_t>(lines.size()), false);
    bool any = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool here = AlignedLine().match(lines[i]).hasMatch();
        const bool neighbour = (i > 0 && AlignedLine().match(lines[i - 1]).hasMatch())
            || (i + 1 < lines.size() && AlignedLine().match(lines[i + 1]).hasMatch());
        aligned[static_cast<size_t>(i)] = here && neighbour;
        any = any || aligned[static_cast<size_t>(i)];
    }
    if (rich)
        *rich = any;
    // With no aligned block the text comes back unchanged, and Prepare shows it as plain text.
    if (!any)
        return text;
    QString html;
    bool inTable = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (aligned[static_cast<size_t>(i)]) {
            if (!inTable)
                html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
            inTable = true;
            const QRegularExpressionMatch m = AlignedLine().match(lines[i]);
            // Label and value are escaped so that characters such as < in a path are shown rather
            // than read as markup. The value column is right-aligned so that numbers line up.
            html += QStringLiteral("<tr><td>%1</td><td>&nbsp;:&nbsp;&nbsp;</td><td align=\"right\">%2</td></tr>")
                        .arg(m.captured(1).toHtmlEscaped(), m.captured(2).toHtmlEscaped());
            continue;
        }
        if (inTable)
            html += QStringLiteral("</table>");
        inTable = false;
        // An empty line becomes a non-breaking space so that the blank line keeps its height in
        // rich text.
        html += QStringLiteral("<div>%1</div>").arg(lines[i].isEmpty() ? QStringLiteral("&nbsp;") : lines[i].toHtmlEscaped());
    }
    // Closes a table that runs to the last line.
    if (inTable)
        html += QStringLiteral("</table>");
    return html;
}

void QtMessageSink::Prepare(QMessageBox& box, const Message& message)
{
    bool rich = false;
    box.setIcon(BoxIcon(message.icon));
    box.setWindowTitle(QString::fromStdU16String(message.caption));
    box.setText(BoxText(QString::fromStdU16String(message.text), &rich));
    box.setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    // A Yes/No question answers Yes as Ok and No as Cancel.
    const bool question = message.buttons == MessageButtons::YesNo;
    // Yes or Ok is always added and is the Enter button. Escape takes No or Cancel when one
    // exists, and otherwise Ok.
    QPushButton* ok = box.addButton(question ? QMessageBox::Yes : QMessageBox::Ok);
    QPushButton* cancel = nullptr;
    if (question)
        cancel = box.addButton(QMessageBox::No);
    else if (message.buttons == MessageButtons::OkCancel)
        cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel ? cancel : ok);
    if (message.hasHelp) {
        QPushButton* help = box.addButton(QMessageBox::Help);
        // Keeps Help from becoming the Enter button when it takes focus.
        help->setAutoDefault(false);
        // The box closes on every button; help is shown beside it instead.
        help->disconnect();
        const QString topic = QString::fromStdU16String(message.helpTopic);
        // The box is the context of the connection, so the connection ends with the box and the
        // captured reference never outlives it. Without a handler, ShowHelpTopic opens the topic.
        QObject::connect(help, &QAbstractButton::clicked, &box, [this, topic, &box] {
            if (m_help)
                m_help(topic, &box);
            else
                ShowHelpTopic(topic, &box);
        });
        // F1 while the box is open shows the same topic.
        SetHelpTopic(&box, topic);
    }
}

MessageAnswer QtMessageSink::Show(const Message& message)
{
    QMessageBox box(m_owner);
    Prepare(box, message);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    // No counts as Cancel. Ok, Yes, Escape bound to Ok, and a null clickedButton all give Ok.
    const bool cancelled = clicked && (clicked == box.button(QMessageBox::Cancel) || clicked == box.button(QMessageBox::No));
    return cancelled ? MessageAnswer::Cancel : MessageAnswer::Ok;
}

}  // namespace velmark
