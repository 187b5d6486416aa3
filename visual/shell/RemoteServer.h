#pragma once
// The visual program's local socket for requests of other programs ("REDAVAREZARADIRI" in the
// user's runtime folder, open to that user only). Each connection delivers one request (format:
// RemoteProtocol.h), answered and reported as LocalRequestServer does.
#include "visual/peer/LocalRequestServer.h"
#include "visual/shell/RemoteProtocol.h"

#include <QString>

#include <optional>

namespace velmark {

class RemoteServer : public LocalRequestServer {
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

signals:
    void requestReceived(const velmark::RemoteRequest& request);

protected:
    Verdict Judge(std::string_view bytes) override;
    std::string Reply(bool taken) const override;
    void Report() override;

private:
    QString m_path;
    RemoteRequest m_request;  // the request judged whole last
};

// The sender's side: connects to `path`, sends one request and waits up to `timeoutMs` for the
// reply. Nothing when no server answers ("window not found") or no reply came.
std::optional<uint32_t> SendRemoteRequest(const QString& path, uint64_t dwData, std::string_view payload,
                                          int timeoutMs = 3000);

}  // namespace velmark
