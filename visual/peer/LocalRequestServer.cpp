#include "visual/peer/LocalRequestServer.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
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

LocalRequestServer::LocalRequestServer(qint64 messageLimit, int incompleteTimeoutMs, QObject* parent)
    : QObject(parent),
      m_server(new QLocalServer(this)),
      m_messageLimit(messageLimit),
      m_incompleteTimeoutMs(incompleteTimeoutMs)
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LocalRequestServer::Accept);
}

LocalRequestServer::~LocalRequestServer() { m_server->close(); }

bool LocalRequestServer::ListenAt(const QString& path)
{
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

bool LocalRequestServer::IsListening() const { return m_server->isListening(); }

QString LocalRequestServer::ListeningPath() const { return m_server->fullServerName(); }

void LocalRequestServer::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its message does not keep the connection.
        QTimer::singleShot(m_incompleteTimeoutMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void LocalRequestServer::Read(QLocalSocket* socket)
{
    QByteArray bytes = socket->property(kBufferProperty).toByteArray();
    bytes += socket->read(m_messageLimit + 1 - bytes.size());
    socket->setProperty(kBufferProperty, bytes);
    switch (Judge(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    case Verdict::Incomplete:
        return;
    case Verdict::Refused:
        Finish(socket, false);
        return;
    case Verdict::Whole:
        if (socket->bytesAvailable() > 0) {
            Finish(socket, false);
            return;
        }
        Finish(socket, true);
        Report();
        return;
    }
}

void LocalRequestServer::Finish(QLocalSocket* socket, bool taken)
{
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::string bytes = Reply(taken);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace velmark
