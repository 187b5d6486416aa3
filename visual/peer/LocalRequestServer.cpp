#include "visual/peer/LocalRequestServer.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>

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

bool FillAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    return true;
}

// A short name in the folder of `path` for binding before the socket is made private and moved
// into place: short, because a socket's whole path must fit its address (108 bytes).
QByteArray TemporaryName(const QByteArray& path)
{
    static std::atomic<unsigned> counter{0};
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash >= 0 ? path.left(slash + 1) : QByteArray();
    return folder + ".s" + QByteArray::number(static_cast<qint64>(::getpid())) + "-" +
           QByteArray::number(counter.fetch_add(1));
}

}  // namespace

LocalRequestServer::LocalRequestServer(qint64 messageLimit, int incompleteTimeoutMs, QObject* parent)
    : QObject(parent), m_messageLimit(messageLimit), m_incompleteTimeoutMs(incompleteTimeoutMs)
{
}

LocalRequestServer::~LocalRequestServer() { Close(); }

bool LocalRequestServer::ListenAt(const QString& path)
{
    Close();
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    if (!FillAddress(native, address))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A socket file is replaced only when nobody answers on it (left from a crash).
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (SomeoneListens(path))
            return false;
        ::unlink(native.constData());
    }
    // Bound under another name, made private, then moved into place: no moment in which the
    // socket at `path` is open to others.
    QByteArray temporary = TemporaryName(native);
    sockaddr_un bound{};
    if (!FillAddress(temporary, bound)) {
        // A folder too long for the short name: bound in place (made private at once).
        temporary = native;
        FillAddress(temporary, bound);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    struct stat info{};
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) == 0 &&
                    ::chmod(temporary.constData(), 0600) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
                    ::rename(temporary.constData(), native.constData()) == 0 &&
                    ::lstat(native.constData(), &info) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    m_device = info.st_dev;
    m_inode = info.st_ino;
    m_notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalRequestServer::Accept);
    return true;
}

void LocalRequestServer::Close()
{
    if (m_fd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    // Removed only while it is still this server's socket (another may have replaced it).
    const QByteArray native = QFile::encodeName(m_path);
    struct stat info{};
    if (::lstat(native.constData(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode)
        ::unlink(native.constData());
    m_path.clear();
}

bool LocalRequestServer::IsListening() const { return m_fd >= 0; }

QString LocalRequestServer::ListeningPath() const { return m_path; }

void LocalRequestServer::PauseAccepting()
{
    m_paused = true;
    m_notifier->setEnabled(false);
    QTimer::singleShot(kRetryMs, this, [this] {
        m_paused = false;
        if (m_fd >= 0)
            Accept();
    });
}

void LocalRequestServer::Accept()
{
    if (m_fd < 0 || m_paused)
        return;
    while (m_open < kMaxConnections) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            // Out of descriptors or memory: the senders wait in the queue until some are free.
            PauseAccepting();
            return;
        }
        auto* socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            delete socket;
            PauseAccepting();
            return;
        }
        ++m_open;
        connect(socket, &QObject::destroyed, this, [this] {
            --m_open;
            // A place is free again: take the next sender.
            if (m_fd >= 0 && !m_paused)
                QTimer::singleShot(0, this, &LocalRequestServer::Accept);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A sender that never completes its message does not keep the connection.
        QTimer::singleShot(m_incompleteTimeoutMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        Read(socket);
    }
    // Full: the notifier rests until a connection ends.
    m_notifier->setEnabled(m_open < kMaxConnections);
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
