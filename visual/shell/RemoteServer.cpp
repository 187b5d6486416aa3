/*
 * Gives LocalRequestServer the remote protocol. Judge turns the bytes received so far into a
 * verdict and keeps the parsed request, Reply gives the 4-byte answer, and Report emits the kept
 * request. SendRemoteRequest is the sending side: a blocking exchange of one message for one
 * reply.
 */
#include "visual/shell/RemoteServer.h"

#include "platform/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QLocalSocket>

namespace velmark {

RemoteServer::RemoteServer(QObject* parent)
    : LocalRequestServer(static_cast<qint64>(kRemoteHeaderBytes + kMaxRemoteBytes), kIncompleteTimeoutMs, parent)
{
}

RemoteServer::~RemoteServer() = default;

QString RemoteServer::DefaultPath()
{
    // Only a folder private to this user: in one others may write, they could replace the socket.
    const std::string folder = PrivateRuntimeFolder(qgetenv("XDG_RUNTIME_DIR").constData());
    // Empty when no private folder is found; no path in a shared folder is offered in its place.
    if (folder.empty())
        return {};
    return QDir(QString::fromStdString(folder)).filePath(QString::fromUtf16(kRemoteServerName));
}

bool RemoteServer::Listen(const QString& path)
{
    m_path = path;
    return ListenAt(path);
}

LocalRequestServer::Verdict RemoteServer::Judge(std::string_view bytes)
{
    // A Complete parse leaves the request in m_request, which Report later emits, so Report is
    // meaningful only after a Whole verdict.
    switch (ParseRemoteMessage(bytes, m_request)) {
    case RemoteParse::Incomplete:
        return Verdict::Incomplete;
    case RemoteParse::Malformed:
        return Verdict::Refused;
    case RemoteParse::Complete:
        break;
    }
    return Verdict::Whole;
}

std::string RemoteServer::Reply(bool taken) const { return EncodeRemoteReply(taken ? kReplyTaken : kReplyRefused); }

void RemoteServer::Report() { emit requestReceived(m_request); }

std::optional<uint32_t> SendRemoteRequest(const QString& path, uint64_t dwData, std::string_view payload, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    // Each wait may take up to timeoutMs, so the whole call can last several times that. Nothing
    // comes back when there is no connection or the message cannot be written.
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    const std::string message = EncodeRemoteMessage(dwData, payload);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    QByteArray reply;
    while (reply.size() < 4 && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    // Picks up bytes that arrived without a further readyRead. Any reply length other than 4 gives
    // nothing.
    if (reply.size() < 4)
        reply += socket.readAll();
    return DecodeRemoteReply(std::string_view(reply.constData(), static_cast<size_t>(reply.size())));
}

}  // namespace velmark
