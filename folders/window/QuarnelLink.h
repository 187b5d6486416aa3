#pragma once
// Hands a pair of files, or the request to open the settings dialog, to the visual program:
// over its local socket when it runs, otherwise by starting it ("quarnelpro" beside this
// program first, then on PATH) with the files as separate arguments. While a copy this program
// started is still starting (running, not yet listening) no second copy is started.

#include <QString>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/MessageOutput.h"

namespace velmark {

enum class PeerOutcome {
    Sent,           // the running program took the request
    StillStarting,  // the copy started earlier has not begun to listen yet: nothing done
    Started,        // a new copy was started with the request on its command line
    Failed,         // a message was shown
};

class QuarnelLink {
public:
    static constexpr const char* kProgramName = "quarnelpro";

    // `router` (not owned) shows the "ProcessQuarnel" and "ProcessQuarnel:2" messages.
    explicit QuarnelLink(MessageRouter& router);
    ~QuarnelLink();

    // Where the visual program listens and where it is looked for first (tests point these
    // elsewhere); by default PeerSocketPath and the folder of this program.
    void SetSocketPath(const QString& path) { m_socketPath = path; }
    void SetProgramFolder(const QString& folder) { m_programFolder = folder; }

    // The options file reaches a program started here only; a running one keeps its settings.
    // A path too long for the visual program's request (259 units) gives a "ProcessQuarnel"
    // box with the system's "File name too long".
    PeerOutcome OpenPair(std::u16string_view left, std::u16string_view right,
                         const std::optional<std::u16string>& optionsFile);
    PeerOutcome OpenOptionsDialog();

    // The process last started or found (0 when none).
    pid_t RememberedProcess() const { return m_pid; }

private:
    PeerOutcome Deliver(std::uint64_t dwData, const std::string& payload, const std::vector<std::u16string>& arguments,
                        const std::u16string& commandLine);
    bool StillStarting();
    std::optional<std::string> FindProgram() const;

    MessageRouter& m_router;
    QString m_socketPath;
    QString m_programFolder;
    bool m_startedByUs = false;
    pid_t m_pid = 0;
    std::vector<pid_t> m_children;  // started here and not yet collected
};

}  // namespace velmark
