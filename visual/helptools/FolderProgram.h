#pragma once
// Compare Folders: starts the folder program unless it runs. It runs when its socket answers, or
// while the process this program started for it is still starting.
#include <QString>

namespace velmark {

class MessageRouter;

class FolderProgram {
public:
    // The folder program's socket in the user's runtime folder.
    static QString SocketPath();
    // False when it had to be started and could not (the error box was shown).
    bool StartUnlessRunning(MessageRouter& router);

private:
    bool StillStarting() const;

    qint64 m_pid = 0;
};

}  // namespace velmark
