/*
 * Starts the separate folder-comparison program only when no copy answers on its local socket and
 * no copy started by this object is still starting. The socket lies in a private runtime folder.
 * m_pid remembers the last process launched, so that repeated commands during its start-up do not
 * launch another.
 */
#include "visual/helptools/FolderProgram.h"

#include "platform/RuntimeFolder.h"
#include "platform/SystemError.h"
#include "visual/help/Launch.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <cerrno>

namespace velmark {

QString FolderProgram::SocketPath()
{
    // The folder program's own rule: only a folder private to this user, where nobody else could
    // have put a socket of that name.
    const std::string folder = PrivateRuntimeFolder(qgetenv("XDG_RUNTIME_DIR").constData());
    // Without a private folder the path is empty, and the probe cannot connect.
    if (folder.empty())
        return {};
    return QDir(QString::fromStdString(folder)).filePath(QStringLiteral("Dorvane (64-bit)"));
}

bool FolderProgram::StillStarting() const
{
    if (m_pid == 0)
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(m_pid));
    if (!comm.open(QIODevice::ReadOnly))
        return false;
    // Reads the process name from /proc; a finished process, or an id reused by a program with
    // another name, counts as not starting.
    return comm.readAll().trimmed().compare("dorvane", Qt::CaseInsensitive) == 0;
}

bool FolderProgram::StartUnlessRunning(MessageRouter& router)
{
    QLocalSocket probe;
    probe.connectToServer(SocketPath());
    // Waits at most 300 ms; a running copy is only connected to, then dropped.
    if (probe.waitForConnected(300)) {
        probe.abort();
        return true;
    }
    if (StillStarting())
        return true;
    const QString program = SiblingProgram(QStringLiteral("dorvane"));
    qint64 pid = 0;
    // errno is cleared so that a failure which sets none is reported as ENOENT rather than as a
    // stale code.
    errno = 0;
    if (!Launch().startDetached(program, {}, &pid)) {
        ShowSystemError(router, u"RunDorvane", program.toStdU16String(), errno != 0 ? errno : ENOENT);
        return false;
    }
    m_pid = pid;
    return true;
}

}  // namespace velmark
