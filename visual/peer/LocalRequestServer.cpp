/*
 * Serves a private local listening socket. ListenAt prepares the path, listens, and watches the
 * descriptor with a QSocketNotifier. Accept wraps each pending connection in a QLocalSocket, up to
 * kMaxConnections at a time. Read collects a connection's bytes and hands them to the subclass's
 * Judge, and Finish writes the subclass's Reply and disconnects. m_open counts the live
 * connections, and the end of each one restarts accepting.
 */
#include "visual/peer/LocalRequestServer.h"

#include "platform/FileAccess.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

namespace velmark {
namespace {

// Each connection's partial message is kept on the socket itself, so it goes away with the socket.
constexpr char kBufferProperty[] = "velmarkRequestBytes";

bool SomeoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    // Counts as live only if a server accepts within half a second.
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return live;
}

}  // namespace

LocalRequestServer::LocalRequestServer(qint64 messageLimit, int incompleteTimeoutMs, QObject* parent)
    : QObject(parent), m_messageLimit(messageLimit), m_incompleteTimeoutMs(incompleteTimeoutMs)
{
}

LocalRequestServer::~LocalRequestServer() { Close(); }

bool LocalRequestServer::ListenAt(const QString& path)
{
    // Any earlier socket is closed first, so a failed call leaves the server not listening.
    Close();
    if (path.isEmpty())
        return false;
    const std::string native = QFile::encodeName(path).toStdString();
    if (!FitsSocketAddress(native))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A socket file is replaced only when nobody answers on it (left from a crash).
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (SomeoneListens(path))
            return false;
        RemovePath(native);
    }
    if (ListenPrivately(native, m_socket) != 0)
        return false;
    m_path = path;
    m_notifier = new QSocketNotifier(static_cast<qintptr>(m_socket.fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalRequestServer::Accept);
    return true;
}

void LocalRequestServer::Close()
{
    if (!m_socket.Open())
        return;
    // The notifier goes before the descriptor closes, so it never watches a closed descriptor.
    delete m_notifier;
    m_notifier = nullptr;
    CloseListening(m_socket, QFile::encodeName(m_path).toStdString());
    m_path.clear();
}

bool LocalRequestServer::IsListening() const { return m_socket.Open(); }

QString LocalRequestServer::ListeningPath() const { return m_path; }

void LocalRequestServer::PauseAccepting()
{
    m_paused = true;
    // Pending senders stay queued while paused. After kRetryMs, Accept runs once and re-enables
    // the notifier when there is room.
    m_notifier->setEnabled(false);
    QTimer::singleShot(kRetryMs, this, [this] {
        m_paused = false;
        if (m_socket.Open())
            Accept();
    });
}

void LocalRequestServer::Accept()
{
    if (!m_socket.Open() || m_paused)
        return;
    while (m_open < kMaxConnections) {
        int fd = -1;
        if (const int error = AcceptConnection(m_socket, fd); error != 0) {
            // An interrupted call, or a sender that gave up before being accepted, is retried.
            // EAGAIN means the queue is empty.
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error == EAGAIN || error == EWOULDBLOCK)
                break;
            // Out of descriptors or memory: the senders wait in the queue until some are free.
            PauseAccepting();
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            CloseDescriptor(fd);
            delete socket;
            PauseAccepting();
            return;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] {
            --m_open;
            // A place is free again: take the next sender.
            if (m_socket.Open() && !m_paused)
                QTimer::singleShot(0, this, &LocalRequestServer::Accept);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its message does not keep the connection.
        QTimer::singleShot(m_incompleteTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes may already be waiting before readyRead is connected, so the socket is read once
        // right away.
        Read(socket);
    }
    // Full: the notifier rests until a connection ends.
    m_notifier->setEnabled(m_open < kMaxConnections);
}

void LocalRequestServer::Read(QLocalSocket* socket)
{
    QByteArray bytes = socket->property(kBufferProperty).toByteArray();
    // At most messageLimit + 1 bytes are ever held. Example: with a limit of 4096 and 4000 bytes
    // held, at most 97 more are read. A 4097-byte buffer lets Judge see that the message is too
    // long.
    bytes += socket->read(m_messageLimit + 1 - bytes.size());
    socket->setProperty(kBufferProperty, bytes);
    switch (Judge(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    case Verdict::Incomplete:
        return;
    case Verdict::Refused:
        Finish(socket, false);
        return;
    case Verdict::Whole:
        // Bytes after a whole message make the message refused.
        if (socket->bytesAvailable() > 0) {
            Finish(socket, false);
            return;
        }
        // The answer is written before Report, so the sender never waits for the work.
        Finish(socket, true);
        Report();
        return;
    }
}

void LocalRequestServer::Finish(QLocalSocket* socket, bool taken)
{
    // Bytes arriving later are not judged again. The socket is deleted once it disconnects.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::string bytes = Reply(taken);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace velmark
