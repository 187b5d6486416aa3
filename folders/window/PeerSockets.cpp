#include "folders/window/PeerSockets.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include "folders/window/PeerMessages.h"

namespace velmark {
namespace {

constexpr char kBufferProperty[] = "velmarkNoticeBytes";
constexpr int kIncompleteTimeoutMs = 5000;

bool SomeoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool live = probe.waitForConnected(500);
    probe.abort();
    return live;
}

}  // namespace

QString PeerSocketPath(const char16_t* name)
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QString::fromUtf16(name));
}

std::optional<pid_t> OwnPeerProcess(const QLocalSocket& socket)
{
    struct ucred credentials{};
    socklen_t length = sizeof credentials;
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return std::nullopt;
    if (credentials.uid != ::getuid())
        return std::nullopt;
    return credentials.pid;
}

OptionsListener::OptionsListener(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &OptionsListener::Accept);
}

OptionsListener::~OptionsListener() { m_server->close(); }

QString OptionsListener::Path() const { return m_server->fullServerName(); }

bool OptionsListener::Listen(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo::exists(path)) {
        if (SomeoneListens(path))
            return false;
        QLocalServer::removeServer(path);
    }
    return m_server->listen(path);
}

void OptionsListener::Accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIncompleteTimeoutMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void OptionsListener::Read(QLocalSocket* socket)
{
    QByteArray bytes = socket->property(kBufferProperty).toByteArray();
    bytes += socket->read(static_cast<qint64>(kPeerHeaderBytes + 1) - bytes.size());
    socket->setProperty(kBufferProperty, bytes);
    std::uint64_t dwData = 0;
    const PeerParse parse = ParseNotice(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), dwData);
    if (parse == PeerParse::Incomplete)
        return;
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const bool taken = parse == PeerParse::Complete && socket->bytesAvailable() == 0;
    const std::string reply = EncodePeerReply(taken ? kPeerReplyTaken : kPeerReplyRefused);
    socket->write(reply.data(), static_cast<qint64>(reply.size()));
    socket->flush();
    socket->disconnectFromServer();
    if (taken && dwData == kOptionsChangedNotice)
        emit optionsChanged();
}

}  // namespace velmark
