#pragma once
// The visual program's local socket for requests of other programs ("REDAVAREZARADIRI" in the
// user's runtime folder, open to that user only). Each connection delivers one request (format:
// RemoteProtocol.h). The server reads without blocking, answers as soon as the request is
// copied, and only then reports it, so the sender never waits for the work. A malformed request
// is refused and never reported; a connection that stays incomplete is dropped after a timeout.
#include "visual/shell/RemoteProtocol.h"

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace velmark {

class RemoteServer : public QObject {
    Q_OBJECT

public:
    static constexpr int kIncompleteTimeoutMs = 5000;

    explicit RemoteServer(QObject* parent = nullptr);
    ~RemoteServer() override;

    // The socket path: $XDG_RUNTIME_DIR/REDAVAREZARADIRI (Qt's per-user runtime folder when the
    // variable is not set).
    static QString DefaultPath();

    // Listens at `path`. A socket file that no server answers (left by a crash) is removed
    // first. Returns false when another live server holds the path or listening fails.
    bool Listen(const QString& path = DefaultPath());
    QString Path() const { return m_path; }
    bool IsListening() const;

signals:
    void requestReceived(const velmark::RemoteRequest& request);

private:
    void Accept();
    void Read(QLocalSocket* socket);
    void Finish(QLocalSocket* socket, uint32_t reply);

    QLocalServer* m_server;
    QString m_path;
};

// The sender's side: connects to `path`, sends one request and waits up to `timeoutMs` for the
// reply. Nothing when no server answers ("window not found") or no reply came.
std::optional<uint32_t> SendRemoteRequest(const QString& path, uint64_t dwData, std::string_view payload,
                                          int timeoutMs = 3000);

}  // namespace velmark
