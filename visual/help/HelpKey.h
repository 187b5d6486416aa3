#pragma once
// F1 anywhere in the program: the topic of the open message box, else of the focused control or
// the nearest window around it that carries one (kHelpTopicProperty); without one the key goes
// on to the Help Topics command. Shift+F1, and a right click on a dialog's control (not on a text
// field or list, which keep their own menus), show the control's What's This text.
#include <QObject>

class QPoint;
class QWidget;

namespace velmark {

class HelpKey : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches the keys of the whole program (once).
    static void Install();

    // The topic F1 on `target` opens: of the target or the nearest widget around it in its
    // window (of the open modal window when the target lies outside it); empty when none has one.
    static QString TopicFor(QWidget* target);

    // Shows the What's This text of a dialog control at `globalPos`; false when it has none.
    static bool ShowWhatsThis(QWidget* widget, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace velmark
