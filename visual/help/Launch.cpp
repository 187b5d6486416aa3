/*
 * Builds the process-wide Launcher, whose two functions default to QDesktopServices::openUrl and
 * QProcess::startDetached. It also maps Help menu commands to pages under the site in
 * VELMARK_WEB_SITE, which a build may define.
 */
#include "visual/help/Launch.h"

#include "visual/shell/CommandIds.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#ifndef VELMARK_WEB_SITE
#define VELMARK_WEB_SITE "https://www.velmark.example/quarnel/"
#endif

namespace velmark {

Launcher& Launch()
{
    // Created on the first call; a test may assign other functions through the returned reference,
    // and every later caller sees them.
    static Launcher launcher{
        [](const QUrl& url) { return QDesktopServices::openUrl(url); },
        [](const QString& program, const QStringList& arguments, qint64* pid) {
            // An empty working directory leaves the child in this process's current directory.
            return QProcess::startDetached(program, arguments, QString(), pid);
        }};
    return launcher;
}

QUrl WebPage(int command)
{
    const QString site = QStringLiteral(VELMARK_WEB_SITE);
    switch (command) {
    case cmd::kOnTheWeb:
        return QUrl(site);
    case cmd::kCheckForUpdates:
        // The default site ends with a slash, so page names are appended directly.
        return QUrl(site + QStringLiteral("check_update.php?version=553"));
    case cmd::kTechnicalSupport:
        return QUrl(site + QStringLiteral("support.php?version=553"));
    default:
        return {};
    }
}

QString SiblingProgram(const QString& name)
{
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    // A file beside the program that cannot be run is passed over, and the bare name is returned.
    return beside.isFile() && beside.isExecutable() ? beside.filePath() : name;
}

}  // namespace velmark
