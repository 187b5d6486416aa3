#pragma once
// F1 anywhere in the program: the topic of the open message box, else of the focused control or
// the nearest window around it that carries one (kHelpTopicProperty); without one the key goes
// on to the Help Topics command.
#include <QObject>

class QWidget;

namespace velmark {

class HelpKey : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The topic F1 on `target` opens: of the target or the nearest widget around it in its
    // window (of the open modal window when the target lies outside it); empty when none has one.
    static QString TopicFor(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velmark
