/*
 * Locates the peer sockets in this user's private runtime folder and adapts LocalRequestServer to
 * the notices of the visual program. The constructor passes the server the header size and a
 * five-second limit. Judge, Reply and Report are the server's hooks. Judge keeps the dwData of a
 * whole message, Reply encodes the 4-byte answer, and Report turns an options-changed notice into
 * the optionsChanged signal.
 */
#include "folders/window/PeerSockets.h"

#include <QDir>
#include <QLocalSocket>

#include "folders/window/PeerMessages.h"
#include "platform/Processes.h"
#include "platform/RuntimeFolder.h"

namespace velmark {
namespace {

constexpr int kIncompleteTimeoutMs = 5000;

}  // namespace

QString PeerSocketPath(const char16_t* name)
{
    // The visual program's rule: only a folder private to this user, since others could replace
    // a socket in one they may write to.
    const std::string folder = PrivateRuntimeFolder(qgetenv("XDG_RUNTIME_DIR").constData());
    if (folder.empty())
        return {};
    return QDir(QString::fromStdString(folder)).filePath(QString::fromUtf16(name));
}

std::optional<pid_t> OwnPeerProcess(const QLocalSocket& socket)
{
    // Uses the descriptor of the connected socket, so the check is only meaningful after a
    // successful connect.
    return SameUserPeer(static_cast<int>(socket.socketDescriptor()));
}

OptionsListener::OptionsListener(QObject* parent)
    : LocalRequestServer(static_cast<qint64>(kPeerHeaderBytes), kIncompleteTimeoutMs, parent)
{
}

OptionsListener::~OptionsListener() = default;

QString OptionsListener::Path() const { return ListeningPath(); }

bool OptionsListener::Listen(const QString& path) { return ListenAt(path); }

LocalRequestServer::Verdict OptionsListener::Judge(std::string_view bytes)
{
    // ParseNotice assigns m_notice only for a complete message, so Report sees the dwData of the
    // last whole notice.
    switch (ParseNotice(bytes, m_notice)) {
    case PeerParse::Incomplete:
        return Verdict::Incomplete;
    case PeerParse::Malformed:
        return Verdict::Refused;
    case PeerParse::Complete:
        break;
    }
    return Verdict::Whole;
}

std::string OptionsListener::Reply(bool taken) const { return EncodePeerReply(taken ? kPeerReplyTaken : kPeerReplyRefused); }

void OptionsListener::Report()
{
    // Other whole notices are still answered by Reply but raise no signal.
    if (m_notice == kOptionsChangedNotice)
        emit optionsChanged();
}

}  // namespace velmark
