/*
 * Keeps the program's temporary XML files in a per-user folder under the system temporary path,
 * hands out new names there and deletes them by name pattern.
 */
#include "visual/shell/TemporaryFiles.h"

#include "platform/FileAccess.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velmark {
namespace {

unsigned g_counter = 0;

}  // namespace

QString TemporaryFiles::Folder()
{
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("quarnelpro-%1").arg(CurrentUserId()));
    // Permissions are set only when this call created the folder; an existing folder keeps its
    // own.
    if (!QDir(folder).exists() && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

QString TemporaryFiles::MakeTemporaryName()
{
    const auto seconds = static_cast<quint32>(QDateTime::currentSecsSinceEpoch());
    // Two names made in the same second differ by the counter, which is per process and starts at
    // zero.
    const QString name = QStringLiteral("temp%1%2.xml").arg(seconds, 0, 16).arg(g_counter++, 0, 16);
    return QDir(Folder()).filePath(name);
}

void TemporaryFiles::DeleteTemporaryFiles()
{
    QDir folder(Folder());
    // A folder of that name made by someone else is not ours to clean.
    if (QFileInfo(folder.path()).ownerId() != CurrentUserId())
        return;
    for (const QString& name : folder.entryList({QStringLiteral("temp*.xml")}, QDir::Files))
        folder.remove(name);
}

}  // namespace velmark
