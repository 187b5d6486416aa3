// Requests of other programs over the local socket: a pair of files is loaded and compared with
// the result box turned off; malformed requests are refused and change nothing; the socket is
// open to its user only and a socket file left by a crash does not keep the server out.
#include "ShellFixture.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/RemoteServer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLocalSocket>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>

using namespace velmark;
using velmark::test::Fixture;
using velmark::test::ShellFixture;

class SocketRequestTest : public QObject {
    Q_OBJECT

private slots:
    void openPairLoadsComparesWithoutTheResultBox();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void socketIsPrivateAndReplacesAStaleOne();
};

namespace {

// Sends from another thread while this one keeps running the window's event loop.
std::optional<uint32_t> Send(const QString& path, const std::string& rawMessage)
{
    // The worker has its own socket and copies of both arguments. A server that never accepts
    // gives std::nullopt after 3 seconds, not a hang.
    auto reply = std::async(std::launch::async, [path, rawMessage]() -> std::optional<uint32_t> {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(3000))
            return std::nullopt;
        socket.write(rawMessage.data(), static_cast<qint64>(rawMessage.size()));
        socket.waitForBytesWritten(3000);
        QByteArray bytes;
        // A reply is complete at 4 bytes. Reading stops there, or after 3 seconds with no data,
        // and whatever arrived (even nothing) goes to DecodeRemoteReply.
        while (bytes.size() < 4 && socket.waitForReadyRead(3000))
            bytes += socket.readAll();
        return DecodeRemoteReply(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    });
    // Polling the future with a zero wait inside qWaitFor keeps this thread's event loop turning,
    // and that loop is where the server answers. After 10 seconds the result is std::nullopt.
    if (!QTest::qWaitFor([&] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000))
        return std::nullopt;
    return reply.get();
}

std::string PairMessage(const QString& first, const QString& second)
{
    // The optional from MakeOpenPairBlock is dereferenced unchecked, so both paths must be ones it
    // accepts.
    return EncodeRemoteMessage(kOpenPair, *MakeOpenPairBlock(first.toStdU16String(), second.toStdU16String()));
}

}  // namespace

void SocketRequestTest::openPairLoadsComparesWithoutTheResultBox()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("REDAVAREZARADIRI"));
    ShellFixture f(true, path);
    QVERIFY(f.window->Server()->IsListening());
    // With auto-compare on, the loaded pair is compared with no further command. A taken request
    // leaves MessageBoxOutput at 0, while a refused one leaves it at 1.
    f.window->AutoCompareBox()->setChecked(true);

    const QString left = Fixture("shell-left.xml");
    const QString right = Fixture("shell-right.xml");
    // kReplyTaken comes back when the request is accepted, before loading ends, hence the wait for
    // Compared that follows.
    QCOMPARE(Send(path, PairMessage(left, right)), std::optional<uint32_t>(kReplyTaken));
    QVERIFY(QTest::qWaitFor([&] { return f.window->Panes().Compared(); }, 20000));
    QVERIFY(f.WaitIdle());

    QCOMPARE(f.Flow().FilePath(0), left);
    QCOMPARE(f.Flow().FilePath(1), right);
    QVERIFY(f.window->StatusText().startsWith("R#Identical"));
    // No box reached the recording sink during load or comparison.
    QVERIFY(f.boxes.Messages().empty());
    QCOMPARE(f.Session().options.MessageBoxOutput, 0u);
}

void SocketRequestTest::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    const std::string block = *MakeOpenPairBlock(Fixture("shell-left.xml").toStdU16String(),
                                                 Fixture("shell-right.xml").toStdU16String());
    const auto row = [](const char* why, const std::string& bytes) {
        QTest::newRow(why) << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    // Each row breaks one rule of the open-pair message; this first one keeps only 1038 bytes of a
    // valid block.
    row("pair with a short block", EncodeRemoteMessage(kOpenPair, block.substr(0, 1038)));
    row("pair without data", EncodeRemoteMessage(kOpenPair));
    row("bytes beyond the announced length", EncodeRemoteMessage(kOpenPair, block) + "xx");
    // The first 520 bytes become the byte pair 'a', 0 repeated, so no all-zero pair ends the first
    // path within that span.
    std::string unterminated = block;
    for (size_t i = 0; i < 520; i += 2)
        unterminated[i] = 'a', unterminated[i + 1] = 0;
    row("first path without its terminator", EncodeRemoteMessage(kOpenPair, unterminated));
    std::string emptyFirst = block;
    // Zeroing the first two bytes leaves the first path with nothing before its terminator.
    emptyFirst[0] = emptyFirst[1] = 0;
    row("empty first path", EncodeRemoteMessage(kOpenPair, emptyFirst));
    // An options request takes no data, so two bytes after it are refused; type 99 announces 2000
    // bytes of payload.
    row("options request with data", EncodeRemoteMessage(kOptionsDialog, "ab"));
    row("length beyond any request", EncodeRemoteMessage(99, std::string(2000, 'x')));
}

void SocketRequestTest::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, message);
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("REDAVAREZARADIRI"));
    ShellFixture f(true, path);
    // Every row must get kReplyRefused. The 50 ms wait lets queued work run before checking that
    // neither side loaded and MessageBoxOutput is still 1.
    QCOMPARE(Send(path, message.toStdString()), std::optional<uint32_t>(kReplyRefused));
    QTest::qWait(50);
    QVERIFY(f.WaitIdle());
    QVERIFY(!f.Flow().Loaded(0) && !f.Flow().Loaded(1));
    QCOMPARE(f.Session().options.MessageBoxOutput, 1u);
    // The server still takes the next well-formed request.
    QCOMPARE(Send(path, EncodeRemoteMessage(kOptionsDialog)), std::optional<uint32_t>(kReplyTaken));
}

void SocketRequestTest::socketIsPrivateAndReplacesAStaleOne()
{
    QTemporaryDir runtime;
    const QString path = runtime.filePath(QStringLiteral("REDAVAREZARADIRI"));
    // A socket file nobody listens on, as a crashed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zero-initialised address plus a copy of at most size-1 bytes keeps sun_path terminated.
    std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof(address.sun_path) - 1);
    // bind creates the socket file; closing without listen leaves a file that no server answers,
    // and Listen must take it over.
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));

    RemoteServer server;
    QVERIFY(server.Listen(path));
    struct stat info{};
    QCOMPARE(::stat(path.toUtf8().constData(), &info), 0);
    QVERIFY(S_ISSOCK(info.st_mode));
    // Mask 0077 covers the group and other permission bits, and all of them must be clear.
    QCOMPARE(info.st_mode & 0077, 0u);

    RemoteServer second;
    // On a path a live server holds, a second server must fail and the first must keep listening,
    // so only a dead socket file is replaced.
    QVERIFY(!second.Listen(path));
    QVERIFY(server.IsListening());
}

QTEST_MAIN(SocketRequestTest)
#include "SocketRequestTest.moc"
