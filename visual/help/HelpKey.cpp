/*
 * Installs one application-wide event filter that turns F1 into help, and Shift+F1 or a
 * context-menu event into What's This text. Key handling looks at both ShortcutOverride and
 * KeyPress: it acts only on the press, and accepts the override so the key is not taken as a
 * shortcut. TopicFor picks the widget to search from, and TopicAround walks up from it to its
 * window for the first non-empty topic property.
 */
#include "visual/help/HelpKey.h"

#include "visual/help/Help.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWhatsThis>
#include <QWidget>

namespace velmark {
namespace {

QString TopicAround(QWidget* widget)
{
    // The window's own property is checked, then the walk stops, so a dialog never takes the topic
    // of the window behind it.
    for (; widget; widget = widget->parentWidget()) {
        const QString topic = widget->property(kHelpTopicProperty).toString();
        if (!topic.isEmpty())
            return topic;
        if (widget->isWindow())
            break;
    }
    return {};
}

}  // namespace

void HelpKey::Install()
{
    // The filter is parented to the application object, and the static keeps a second call from
    // installing it again.
    static HelpKey* key = nullptr;
    if (!key) {
        key = new HelpKey(qApp);
        qApp->installEventFilter(key);
    }
}

QString HelpKey::TopicFor(QWidget* target)
{
    // While a modal window is open only it and its children take keys.
    QWidget* modal = QApplication::activeModalWidget();
    // A null target, or one outside the modal window (such as the main window while a message box
    // is up), is replaced by the modal window itself.
    if (modal && (!target || !modal->isAncestorOf(target)))
        target = modal;
    return TopicAround(target);
}

bool HelpKey::ShowWhatsThis(QWidget* widget, const QPoint& globalPos)
{
    // Controls of dialogs only; text fields keep their own menu.
    if (!widget || widget->whatsThis().isEmpty() || !qobject_cast<QDialog*>(widget->window()) ||
        qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractScrollArea*>(widget))
        return false;
    QWhatsThis::showText(globalPos, widget->whatsThis(), widget);
    return true;
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A handled right click is consumed; otherwise the event passes on so the widget's own
        // menu still appears.
        if (ShowWhatsThis(widget, static_cast<QContextMenuEvent*>(event)->globalPos()))
            return true;
        return QObject::eventFilter(watched, event);
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::ShiftModifier && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->whatsThis().isEmpty())
            return QObject::eventFilter(watched, event);
        event->accept();
        // Both the override and the press are accepted, but only the press shows the text, so it
        // appears once.
        if (event->type() == QEvent::KeyPress)
            QWhatsThis::showText(widget->mapToGlobal(widget->rect().center()), widget->whatsThis(), widget);
        return true;
    }
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const QString topic = TopicFor(static_cast<QWidget*>(watched));
    // Without a topic the key passes on, so the Help Topics shortcut still fires.
    if (topic.isEmpty())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        ShowHelpTopic(topic, static_cast<QWidget*>(watched));
    // Accepting the override turns the key into a key press here instead of the F1 command.
    event->accept();
    return true;
}

}  // namespace velmark
