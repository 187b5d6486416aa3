/*
 * Opens help topics in one shared help window and finds the folder the pages live in. Three
 * function-local statics hold the state: the last topic asked for, a folder override, and a
 * guarded pointer to the window. ShowHelpTopic records the topic and picks an owner from the
 * active modal widget or a modal parent window. It then creates the window on first use and has it
 * show the page from HelpFolder.
 */
#include "visual/help/Help.h"

#include "visual/help/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace velmark {
namespace {

QString& Last()
{
    static QString topic;
    return topic;
}

QString& FolderOverride()
{
    static QString folder;
    return folder;
}

QPointer<HelpWindow>& Window()
{
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

void ShowHelpTopic(const QString& topic, QWidget* parent)
{
    Last() = topic;
    // A modal dialog or box blocks every window but its own children: the help window becomes
    // one of them while it is open, and a window of its own otherwise.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner && parent && parent->window()->isModal())
        owner = parent->window();
    QPointer<HelpWindow>& window = Window();
    // The QPointer turns null once the window is deleted (it deletes itself when closed), so the
    // next call builds a fresh one.
    if (!window) {
        window = new HelpWindow();
        window->SetOwner(owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Also deletes the window when the application is about to quit, even if it is still open.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    } else if (window->parentWidget() != owner) {
        window->SetOwner(owner);
    }
    window->ShowPage(HelpFolder(), topic);
}

QString LastHelpTopic() { return Last(); }

void SetHelpTopic(QWidget* widget, const QString& topic) { widget->setProperty(kHelpTopicProperty, topic); }

QString HelpFolder()
{
    if (!FolderOverride().isEmpty())
        return FolderOverride();
    QStringList candidates{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help"))};
#ifdef VELMARK_DATA_DIR
    candidates << QDir(QStringLiteral(VELMARK_DATA_DIR)).filePath(QStringLiteral("help"));
#endif
    for (const QString& folder : candidates) {
        // A folder counts only when it holds the start page, and the folder beside the program is
        // tried first.
        if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(kHelpStartPage))))
            return folder;
    }
    return {};
}

void SetHelpFolder(const QString& folder) { FolderOverride() = folder; }

}  // namespace velmark
