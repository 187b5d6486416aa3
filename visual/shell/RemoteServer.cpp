#include "visual/shell/RemoteServer.h"

#include "platform/RuntimeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace velmark {
namespace {

constexpr char kBufferProperty[] = "velmarkRequestBytes";

bool SomeoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return live;
}

}  // namespace

RemoteServer::RemoteServer(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &RemoteServer::Accept);
}

RemoteServer::~RemoteServer() { m_server->close(); }

QString RemoteServer::DefaultPath()
{
    // Only a folder private to this user: in one others may write, they could replace the socket.
    const std::string folder = PrivateRuntimeFolder(qgetenv("XDG_RUNTIME_DIR").constData());
    if (folder.empty())
        return {};
    return QDir(QString::fromStdString(folder)).filePath(QString::fromUtf16(kRemoteServerName));
}

bool RemoteServer::IsListening() const { return m_server->isListening(); }

bool RemoteServer::Listen(const QString& path)
{
    m_path = path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Listening with access options renames the new socket over an existing file, so a live
    // server is looked for first; a file nobody answers on is left from a crash.
    if (QFileInfo::exists(path)) {
        if (SomeoneListens(path))
            return false;
        QLocalServer::removeServer(path);
    }
    return m_server->listen(path);
}

void RemoteServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its request does not keep the connection.
        QTimer::singleShot(kIncompleteTimeoutMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void RemoteServer::Read(QLocalSocket* socket)
{
    QByteArray bytes = socket->property(kBufferProperty).toByteArray();
    // Never more than one message plus one byte: that byte is enough to tell a message is too long.
    bytes += socket->read(static_cast<qint64>(kRemoteHeaderBytes + kMaxRemoteBytes + 1) - bytes.size());
    socket->setProperty(kBufferProperty, bytes);
    RemoteRequest request;
    switch (ParseRemoteMessage(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), request)) {
    case RemoteParse::Incomplete:
        return;
    case RemoteParse::Malformed:
        Finish(socket, kReplyRefused);
        return;
    case RemoteParse::Complete:
        if (socket->bytesAvailable() > 0) {
            Finish(socket, kReplyRefused);
            return;
        }
        Finish(socket, kReplyTaken);
        emit requestReceived(request);
        return;
    }
}

void RemoteServer::Finish(QLocalSocket* socket, uint32_t reply)
{
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::string bytes = EncodeRemoteReply(reply);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    socket->disconnectFromServer();
}

std::optional<uint32_t> SendRemoteRequest(const QString& path, uint64_t dwData, std::string_view payload, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    const std::string message = EncodeRemoteMessage(dwData, payload);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    QByteArray reply;
    while (reply.size() < 4 && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    if (reply.size() < 4)
        reply += socket.readAll();
    return DecodeRemoteReply(std::string_view(reply.constData(), static_cast<size_t>(reply.size())));
}

}  // namespace velmark
