/*
 * Builds the Find dialog's controls and grid and wires them. Typing enables Find Next, Find Next
 * is re-emitted as the findNext signal, and Cancel rejects. The owner reads the text, wrap and
 * direction through the getters and reports outcomes through SetMessage.
 */
#include "folders/window/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace velmark {

// Controls start without a parent. Adding them to the grid below makes them children of the
// dialog, which then deletes them.
FindDialog::FindDialog(QWidget* parent)
    : QDialog(parent), m_text(new QLineEdit), m_wrap(new QCheckBox(QStringLiteral("Wrap around"))),
      m_up(new QRadioButton(QStringLiteral("&Up"))), m_down(new QRadioButton(QStringLiteral("&Down"))),
      m_findNext(new QPushButton(QStringLiteral("&Find Next"))), m_message(new QLabel)
{
    setWindowTitle(QStringLiteral("Find"));
    setModal(false);
    m_text->setMaxLength(kMaxTextLength);
    m_down->setChecked(true);
    m_findNext->setDefault(true);
    // Disabled until the text is non-empty, and the textChanged handler keeps it in step. Because
    // it is the default button, Enter triggers it.
    m_findNext->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    // Only the message label gets the red WindowText colour; the other controls keep the dialog's
    // palette.
    m_message->setPalette(red);

    auto* label = new QLabel(QStringLiteral("Fi&nd what:"));
    // The buddy lets the label's Alt+N mnemonic move focus to the text field.
    label->setBuddy(m_text);
    auto* direction = new QGroupBox(QStringLiteral("Direction"));
    auto* directionLayout = new QHBoxLayout(direction);
    // Both radio buttons share the group box as parent, so Qt keeps them mutually exclusive.
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1, 1, 2);
    grid->addWidget(m_findNext, 0, 3);
    grid->addWidget(m_wrap, 1, 0, 1, 2);
    grid->addWidget(direction, 1, 2);
    grid->addWidget(cancel, 1, 3, Qt::AlignTop);
    grid->addWidget(m_message, 2, 0, 1, 4);

    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& text) { m_findNext->setEnabled(!text.isEmpty()); });
    // A signal connected to a signal: each click is simply re-emitted as findNext.
    connect(m_findNext, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::Text() const { return m_text->text(); }
bool FindDialog::Wrap() const { return m_wrap->isChecked(); }
bool FindDialog::Down() const { return m_down->isChecked(); }
void FindDialog::SetMessage(const QString& text) { m_message->setText(text); }
QString FindDialog::Message() const { return m_message->text(); }

}  // namespace velmark
