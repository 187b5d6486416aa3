/*
 * Hands a folder pair or the options request to the visual program. Deliver first connects to the
 * program's socket and checks that the peer is this user's process. It then sends one message and
 * waits for a 4-byte reply. When no such peer answers, Deliver either reports that a program it
 * started is still starting or starts the program with the request as command-line arguments.
 * Started children are kept in m_children and collected in StillStarting and the destructor. Each
 * failure is shown through the router as a system error.
 */
#include "folders/window/QuarnelLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include "folders/window/PeerMessages.h"
#include "folders/window/PeerSockets.h"
#include "platform/Processes.h"
#include "platform/SystemError.h"
#include "platform/Utf.h"

namespace velmark {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kReplyTimeoutMs = 3000;

std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    // ASCII-only folding: only A to Z are lowered by adding 32, and every other byte must match
    // exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
           });
}

// The executable found for `name` by the usual rules: a script started by a shell line shows
// its interpreter, so the name of the started file counts as well.
bool RunsProgram(pid_t pid, std::string_view name)
{
    if (!ProcessExists(pid))
        return false;
    if (EqualIgnoringCase(ProcessExecutableName(pid), name))
        return true;
    // The command line is NUL-separated. When the executable is an interpreter, the second field
    // holds the script.
    const std::string commandLine = ProcessCommandLine(pid);
    // The interpreter's own name, then the script's path.
    const std::size_t firstEnd = commandLine.find('\0');
    if (firstEnd == std::string::npos)
        return false;
    // Without a second NUL, secondEnd is npos, and the clamped substr count takes the rest of the
    // line.
    const std::size_t secondEnd = commandLine.find('\0', firstEnd + 1);
    const std::string script = commandLine.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole script field is
    // compared.
    return EqualIgnoringCase(script.substr(script.rfind('/') + 1), name);
}

}  // namespace

QuarnelLink::QuarnelLink(MessageRouter& router)
    : m_router(router), m_socketPath(PeerSocketPath(kQuarnelSocketName)),
      m_programFolder(QCoreApplication::applicationDirPath())
{
}

QuarnelLink::~QuarnelLink()
{
    // Each child still listed is passed to ChildEnded, so its end is collected when the link goes
    // away.
    for (pid_t child : m_children)
        ChildEnded(child);
}

PeerOutcome QuarnelLink::OpenPair(std::u16string_view left, std::u16string_view right,
                                  const std::optional<std::u16string>& optionsFile)
{
    const std::optional<std::string> block = MakePairBlock(left, right);
    if (!block) {
        // The visual program takes paths of at most 259 units; a longer one is never cut.
        const std::u16string_view longer = left.size() >= kPairSlotUnits ? left : right;
        ShowSystemError(m_router, u"ProcessQuarnel", longer, ENAMETOOLONG);
        return PeerOutcome::Failed;
    }
    std::vector<std::u16string> arguments{std::u16string(left), std::u16string(right)};
    // The quoted command line serves only as the text of error boxes. What is actually started
    // comes from `arguments`.
    std::u16string commandLine = u"QuarnelPro " + Quoted(left) + u" " + Quoted(right);
    if (optionsFile) {
        arguments.push_back(*optionsFile);
        commandLine += u" " + Quoted(*optionsFile);
    }
    return Deliver(kOpenPairRequest, *block, arguments, commandLine);
}

PeerOutcome QuarnelLink::OpenOptionsDialog()
{
    return Deliver(kOptionsDialogRequest, {}, {u"OPTIONS_DIALOG"}, u"QuarnelPro OPTIONS_DIALOG");
}

PeerOutcome QuarnelLink::Deliver(std::uint64_t dwData, const std::string& payload,
                                 const std::vector<std::u16string>& arguments, const std::u16string& commandLine)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    // A failed connection, or a peer owned by another user, falls through to the start path below.
    if (socket.waitForConnected(kConnectTimeoutMs)) {
        if (const std::optional<pid_t> peer = OwnPeerProcess(socket)) {
            m_pid = *peer;
            const std::string message = EncodePeerMessage(dwData, payload);
            socket.write(message.data(), static_cast<qint64>(message.size()));
            QByteArray reply;
            // Reads until at least 4 bytes have arrived or a wait times out. The final readAll
            // takes whatever is left.
            if (socket.waitForBytesWritten(kReplyTimeoutMs))
                while (reply.size() < 4 && socket.waitForReadyRead(kReplyTimeoutMs))
                    reply += socket.readAll();
            reply += socket.readAll();
            const auto answer = DecodePeerReply(std::string_view(reply.constData(), static_cast<std::size_t>(reply.size())));
            if (answer == kPeerReplyTaken)
                return PeerOutcome::Sent;
            // A reply that decodes but is not 0 is shown as EINVAL. A missing or wrongly sized
            // reply is shown as ETIMEDOUT.
            ShowSystemError(m_router, u"ProcessQuarnel", commandLine, answer ? EINVAL : ETIMEDOUT);
            return PeerOutcome::Failed;
        }
        socket.abort();
    }
    // Keeps a second copy from being started while a program this link started is alive but not
    // yet answering on its socket.
    if (StillStarting())
        return PeerOutcome::StillStarting;

    const std::optional<std::string> program = FindProgram();
    if (!program) {
        ShowSystemError(m_router, u"ProcessQuarnel:2", commandLine, ENOENT);
        return PeerOutcome::Failed;
    }
    // The arguments carry the file system's bytes of each path, undecodable ones included.
    std::vector<std::string> bytes{*program};
    for (const std::u16string& argument : arguments)
        bytes.push_back(NativeFromPath(argument));
    pid_t pid = 0;
    const int error = StartProgram(*program, bytes, pid);
    if (error != 0) {
        ShowSystemError(m_router, u"ProcessQuarnel:2", commandLine, error);
        return PeerOutcome::Failed;
    }
    m_pid = pid;
    // From now on StillStarting considers m_pid, which it ignores until this link has started a
    // program.
    m_startedByUs = true;
    m_children.push_back(pid);
    return PeerOutcome::Started;
}

bool QuarnelLink::StillStarting()
{
    // Children that ended are collected here, so none is left behind as a zombie.
    std::erase_if(m_children, [](pid_t child) { return ChildEnded(child); });
    // The process must still be running the program by name, so a reused pid of an unrelated
    // process does not count.
    return m_startedByUs && m_pid > 0 && RunsProgram(m_pid, kProgramName);
}

std::optional<std::string> QuarnelLink::FindProgram() const
{
    // The program beside this executable comes first, then the search of PATH. Either path is
    // converted to UTF-8 for StartProgram.
    const QFileInfo beside(m_programFolder + QLatin1Char('/') + QLatin1String(kProgramName));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath().toStdString();
    const QString onPath = QStandardPaths::findExecutable(QLatin1String(kProgramName));
    if (onPath.isEmpty())
        return std::nullopt;
    return onPath.toStdString();
}

}  // namespace velmark
