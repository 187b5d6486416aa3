#pragma once
// The local sockets between this program and the visual program: where they lie, this
// program's own listener for the visual program's notice that its options changed, and the
// check that a socket found belongs to this user.

#include <QString>

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include "visual/peer/LocalRequestServer.h"

class QLocalSocket;

namespace velmark {

// NAME in this user's private runtime folder (PrivateRuntimeFolder, the visual program's rule:
// $XDG_RUNTIME_DIR only when it is private); empty when there is none.
QString PeerSocketPath(const char16_t* name);

// The process id at the other end of a connected socket when that process belongs to this user;
// nothing otherwise (a socket planted by another user is not the visual program).
std::optional<pid_t> OwnPeerProcess(const QLocalSocket& socket);

// Listens on this program's socket, open to this user only. Each connection carries one notice;
// a complete one is answered and, when it is WMU_OPTIONS_CHANGED, reported. A connection that
// stays incomplete is dropped after a few seconds.
class OptionsListener : public LocalRequestServer {
    Q_OBJECT

public:
    explicit OptionsListener(QObject* parent = nullptr);
    ~OptionsListener() override;

    // A socket file nobody answers on (left by a crash) is replaced; false when another live
    // program holds the path or listening fails.
    bool Listen(const QString& path);
    QString Path() const;

signals:
    void optionsChanged();

protected:
    Verdict Judge(std::string_view bytes) override;
    std::string Reply(bool taken) const override;
    void Report() override;

private:
    std::uint64_t m_notice = 0;  // the notice judged whole last
};

}  // namespace velmark
