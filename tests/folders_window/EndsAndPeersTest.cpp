// The window's edges: ending on a signal, typed text that stays as typed, one question at a
// time, the private runtime folder of the sockets, and a request socket that outlives running
// out of file descriptors.
#include "WindowFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocalSocket>

#include <cstring>
#include <vector>

#include "folders/window/PeerMessages.h"
#include "folders/window/PeerSockets.h"
#include "folders/window/TerminationSignals.h"

using namespace velmark;
using velmark::test::Harness;
using velmark::test::MakeTree;

// Each slot builds its own Harness or scratch folder, so no window, store or socket carries over
// from one test to the next.
class EndsAndPeersTest : public QObject {
    Q_OBJECT

private slots:
    // One row per signal, so SIGTERM and SIGINT each have to end the window the same way.
    void terminationSavesLikeClosing_data();
    void terminationSavesLikeClosing();
    void typedTextIsNotCompletedInTheField();
    void oneOptionsQuestionAtATime();
    void socketsOnlyInAPrivateRuntimeFolder();
    void requestSocketRecoversAfterRunningOutOfDescriptors();
};

namespace {

// Sends one options-changed notice; true when it was answered "taken".
bool Notify(const QString& path)
{
    // The notice goes through a real local socket to the path the window or listener serves, so
    // the whole receive-and-answer path runs.
    QLocalSocket socket;
    socket.connectToServer(path);
    // A server that is not there or does not accept within two seconds counts as not taken, so the
    // callers' QVERIFY fails rather than hangs.
    if (!socket.waitForConnected(2000))
        return false;
    const std::string message = EncodePeerMessage(kOptionsChangedNotice);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    socket.waitForBytesWritten(2000);
    QByteArray reply;
    // This waits at most 100 rounds of 50 ms and stops once four bytes are in. processEvents lets
    // a server living in this same thread accept and answer, which the blocking waits on this
    // socket alone would not do.
    for (int i = 0; i < 100 && reply.size() < 4; ++i) {
        socket.waitForReadyRead(50);
        reply += socket.readAll();
        QCoreApplication::processEvents();
    }
    // Exact equality, so a different reply code or extra bytes also give false.
    return reply == QByteArray::fromStdString(EncodePeerReply(kPeerReplyTaken));
}

}  // namespace

void EndsAndPeersTest::terminationSavesLikeClosing_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void EndsAndPeersTest::terminationSavesLikeClosing()
{
    QFETCH(int, signal);
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}});
    FolderWindow& window = h.Open();
    window.show();
    // TerminationSignals turns a received signal into its Qt signal, so EndOnSignal runs in the
    // window thread and not inside the signal handler.
    TerminationSignals terminations;
    connect(&terminations, &TerminationSignals::received, &window, &FolderWindow::EndOnSignal);
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    QVERIFY(!h.store.ReadSz(u"Recent\\DIR1", u"Folder1"));  // written at the end only

    // raise sends the signal to this process; QTRY_VERIFY keeps processing events until the window
    // has hidden itself.
    QCOMPARE(::raise(signal), 0);
    QTRY_VERIFY(!window.isVisible());
    // Both the checkbox state and the recent folder with its trailing '/' are written, the same
    // values a normal close stores.
    QCOMPARE(h.store.ReadDword(kRecentKey, u"IncludeSubDirs"), 1u);
    QCOMPARE(h.store.ReadSz(u"Recent\\DIR1", u"Folder1"), (h.Path("L") + "/").toStdU16String());
}

void EndsAndPeersTest::typedTextIsNotCompletedInTheField()
{
    Harness h;
    MakeTree(h.root.Path(), {{"data/left/alpha/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}});
    // The stored recent folder ".../data/left/alpha/" begins with the text typed below, so a
    // completer would have something to fill in.
    h.store.WriteSz(u"Recent\\DIR1", u"Folder1", (h.Path("data/left/alpha") + "/").toStdU16String());
    FolderWindow& window = h.Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct Case {
        const char* field;
        QString typed;
    };
    const Case cases[] = {
        {"firstFolder", h.Path("data/left/")},
        {"filter", QStringLiteral("*")},
    };
    for (const Case& c : cases) {
        auto* combo = h.Child<QComboBox>(c.field);
        // The field is emptied first, so currentText can only be what the key clicks produced.
        combo->setEditText(QString());
        combo->lineEdit()->setFocus();
        QTest::keyClicks(combo->lineEdit(), c.typed);
        QCOMPARE(combo->currentText(), c.typed);
        // An inline completion would appear as selected text after the cursor; an empty selection
        // shows that nothing was added.
        QCOMPARE(combo->lineEdit()->selectedText(), QString());
    }
}

void EndsAndPeersTest::oneOptionsQuestionAtATime()
{
    Harness h;
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<a/>"}});
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    // While the question is open its event loop delivers more notices.
    h.whileAsking = [&] {
        for (int i = 0; i < 5; ++i)
            QVERIFY(Notify(h.Path("dorvane.sock")));
        window.OptionsChanged();
    };
    QVERIFY(Notify(h.Path("dorvane.sock")));
    // QTRY waits for the first question. The 100 ms wait then gives any late second question time
    // to show before the count is checked again.
    QTRY_COMPARE(h.questions, 1);
    QTest::qWait(100);
    QCOMPARE(h.questions, 1);
}

void EndsAndPeersTest::socketsOnlyInAPrivateRuntimeFolder()
{
    test::ScratchFolder root;
    const std::string open = root / "open", own = root / "own";
    // The chmod is separate because the process umask can strip bits from mkdir's mode, and this
    // folder has to end up writable by everyone.
    QVERIFY(::mkdir(open.c_str(), 0777) == 0 && ::chmod(open.c_str(), 0777) == 0);
    QVERIFY(::mkdir(own.c_str(), 0700) == 0);
    // The variable is restored before any check runs, so a failing check cannot leave a changed
    // XDG_RUNTIME_DIR for later tests.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(open));
    const QString refused = PeerSocketPath(u"Dorvane (64-bit)");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(own));
    const QString taken = PeerSocketPath(u"Dorvane (64-bit)");
    qputenv("XDG_RUNTIME_DIR", saved);
    // Only the refusal is checked: the socket must not go into the world-writable folder, wherever
    // else it goes.
    QVERIFY2(!refused.startsWith(QString::fromStdString(open)), qPrintable(refused));
    QCOMPARE(taken, QString::fromStdString(own + "/Dorvane (64-bit)"));
}

// Under a low descriptor limit many idle senders used to make the server give up: its socket
// file vanished for good. Now it waits and takes requests again once descriptors are free.
void EndsAndPeersTest::requestSocketRecoversAfterRunningOutOfDescriptors()
{
    test::ScratchFolder root;
    const QString path = QString::fromStdString(root / "notice.sock");
    OptionsListener listener;
    QVERIFY(listener.Listen(path));
    QSignalSpy changed(&listener, &OptionsListener::optionsChanged);

    // The old limit is kept so it can be put back before the recovery half of the test.
    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    int highest = 0;
    // This finds the highest descriptor already open among the first 4096. A limit 40 above it
    // leaves room for only a few dozen new descriptors, which the idle connections below use up.
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = fd;
    low.rlim_cur = static_cast<rlim_t>(highest + 40);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toUtf8().constData(), sizeof(address.sun_path) - 1);
    std::vector<int> idle;
    for (int i = 0; i < 200; ++i) {
        // The sockets are non-blocking, so connect completes into the listen queue without waiting
        // for the server to accept.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (fd < 0)
            break;
        // The first failing socket or connect ends the loop; the queue being full and the
        // descriptor limit being reached both stop it here.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            break;
        }
        idle.push_back(fd);  // waits in the queue: the server's accept finds no descriptor left
    }
    // More than ten queued connections are needed for the server's accept to have actually met the
    // limit.
    QVERIFY(idle.size() > 10);
    // These rounds let the listener try to accept and fail for lack of descriptors.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QVERIFY2(QFileInfo::exists(path), "the socket stays while descriptors are short");

    for (int fd : idle)
        ::close(fd);
    // The limit is restored before the notice, so the server's retry can get a descriptor again.
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    bool taken = false;  // QTRY_ evaluates its condition more than once: one notice only
    QTRY_VERIFY(taken = taken || Notify(path));
    // Exactly one optionsChanged: the idle connections closed without a message must not count as
    // notices.
    QCOMPARE(changed.count(), 1);
    QVERIFY(listener.IsListening());
    QVERIFY(QFileInfo::exists(path));
}

QTEST_MAIN(EndsAndPeersTest)
#include "EndsAndPeersTest.moc"
