#include "visual/dialogs/FolderNotify.h"

#include "visual/shell/RemoteServer.h"

#include <QDir>
#include <QFileInfo>

namespace velmark {
namespace {
// The message is posted, not sent: the answer is not waited for long.
constexpr int kReplyTimeoutMs = 500;
}  // namespace

QString FolderProgramSocketPath()
{
    return QFileInfo(RemoteServer::DefaultPath()).dir().filePath(QString::fromUtf16(kFolderProgramSocketName));
}

bool NotifyFolderProgram(const QString& socketPath)
{
    if (!QFileInfo::exists(socketPath))
        return false;
    return SendRemoteRequest(socketPath, kOptionsChangedMessage, {}, kReplyTimeoutMs).has_value();
}

}  // namespace velmark
