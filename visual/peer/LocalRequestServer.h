#pragma once
// A local socket on which other programs of this user deliver one request per connection; the
// visual program's request socket and the folder program's notice socket are both one. The
// socket is open to this user only; a socket file nobody answers on (left by a crash) is
// replaced, one a live server holds is not. Each connection is read without blocking, never more
// than one message and one byte (enough to tell a message is too long); a whole message with
// nothing after it is answered "taken" and only then reported, so the sender never waits for the
// work; anything else is answered "refused" and not reported. A connection that stays incomplete
// is dropped after a timeout.
//
// The server never stops listening on its own: at most kMaxConnections connections are served at
// once (further senders wait in the system's queue until one ends), and when the process runs out
// of file descriptors or memory it stops accepting for kRetryMs and tries again. The socket file
// stays in place the whole time and is removed only when the server is destroyed (and only while
// it is still this server's).
//
// The owner of a socket says what its messages are: Judge the bytes, the Reply bytes, and what
// to Report. Built into both programs (no other part of the visual program is needed).

#include "platform/LocalSocket.h"

#include <QObject>
#include <QString>

#include <string>
#include <string_view>

class QLocalSocket;
class QSocketNotifier;

namespace velmark {

class LocalRequestServer : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxConnections = 64;
    static constexpr int kRetryMs = 250;

    enum class Verdict {
        Incomplete,  // more bytes are needed
        Refused,     // malformed: answered "refused", never reported
        Whole,       // one whole message: taken when nothing follows it
    };

    // `messageLimit` is the most bytes one message can have (header included).
    LocalRequestServer(qint64 messageLimit, int incompleteTimeoutMs, QObject* parent = nullptr);
    ~LocalRequestServer() override;

    // Listens at `path` (its folder made as needed); false when the path is empty or too long for
    // a socket, another live server holds it, or listening fails.
    bool ListenAt(const QString& path);
    bool IsListening() const;
    // The path listened at; empty when not listening.
    QString ListeningPath() const;
    // Connections being served now.
    int OpenConnections() const { return m_open; }

protected:
    // The bytes received so far on one connection.
    virtual Verdict Judge(std::string_view bytes) = 0;
    // The answer's bytes to a taken or a refused message.
    virtual std::string Reply(bool taken) const = 0;
    // The message judged Whole last was taken and answered.
    virtual void Report() = 0;

private:
    void Accept();
    void PauseAccepting();
    void Read(QLocalSocket* socket);
    void Finish(QLocalSocket* socket, bool taken);
    void Close();

    ListeningSocket m_socket;
    QSocketNotifier* m_notifier = nullptr;
    QString m_path;
    int m_open = 0;
    bool m_paused = false;  // out of resources: waiting for the retry
    qint64 m_messageLimit;
    int m_incompleteTimeoutMs;
};

}  // namespace velmark
