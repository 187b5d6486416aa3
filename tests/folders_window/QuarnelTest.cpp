// F8 and F10 toward the visual program: a running one (a test server stands in for it) gets
// exactly the request; otherwise the program beside this one is started (a stub that records its
// arguments), once while it is still starting.
#include "WindowFixture.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCheckBox>
#include <QTreeView>

#include <thread>

#include "folders/window/PeerMessages.h"
#include "folders/window/QuarnelLink.h"

using namespace velmark;
using velmark::test::Harness;
using velmark::test::MakeTree;

namespace {

// Accepts one connection on `path`, keeps what it reads (up to one message) and answers taken.
class TestServer {
public:
    explicit TestServer(const std::string& path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_fd, 4);
        m_thread = std::thread([this] {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 5000) != 1)
                return;  // nobody came
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                return;
            char buffer[2048];
            while (m_bytes.size() < kPeerHeaderBytes ||
                   m_bytes.size() < kPeerHeaderBytes + static_cast<unsigned char>(m_bytes[8]) +
                                        256u * static_cast<unsigned char>(m_bytes[9])) {
                const ssize_t got = ::read(client, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                m_bytes.append(buffer, static_cast<std::size_t>(got));
            }
            const std::string reply = EncodePeerReply(kPeerReplyTaken);
            (void)::write(client, reply.data(), reply.size());
            ::close(client);
        });
    }
    ~TestServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    // Waits for the connection's end; the bytes of the one message received.
    std::string Received()
    {
        m_thread.join();
        m_thread = std::thread([] {});
        return m_bytes;
    }

private:
    int m_fd = -1;
    std::thread m_thread;
    std::string m_bytes;
};

// A stub "quarnelpro" in bin/: appends its arguments, one per line, then a blank line, to
// calls.txt, and stays alive for `seconds`.
void MakeStub(Harness& h, int seconds)
{
    const std::string stub = h.root / "bin/quarnelpro";
    MakeTree(h.root.Path(), {{"bin/quarnelpro", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" +
                                                    (h.root / "calls.txt") + "'\necho >> '" + (h.root / "calls.txt") +
                                                    "'\nsleep " + std::to_string(seconds) + "\n"}});
    ::chmod(stub.c_str(), 0755);
}

void Select(FolderWindow& window, int row) { window.List().setCurrentIndex(window.Rows().index(row)); }

}  // namespace

class QuarnelTest : public QObject {
    Q_OBJECT

private slots:
    void rowsWithoutAPairSendNothing();
    void runningProgramGetsExactlyThePair();
    void optionsDialogRequestCarriesNoBytes();
    void programIsStartedOnceWithThePairAndOptions();
    void missingProgramIsReported();
    void pathTooLongForTheRequestIsReported();
};

namespace {

// Rows: L/ (folder row), a.xml compared, d.xml left only; the options file "my opts.txt" is
// given on the command line, so "Use Options File" is checked.
FolderWindow& Compared(Harness& h)
{
    MakeTree(h.root.Path(), {{"L/a.xml", "<a/>"}, {"R/a.xml", "<b/>"}, {"L/d.xml", "<d/>"}, {"L/s/x.xml", "<x/>"},
                             {"my opts.txt", "x"}});
    CommandLine line;
    line.firstFolder = h.Path("L").toStdU16String();
    line.secondFolder = h.Path("R").toStdU16String();
    line.optionsFile = h.Path("my opts.txt").toStdU16String();
    FolderWindow& window = h.Open(line);
    h.Child<QCheckBox>("includeSubDirs")->setChecked(true);
    if (!h.Run())
        qFatal("the run did not end");
    return window;
}

}  // namespace

void QuarnelTest::rowsWithoutAPairSendNothing()
{
    Harness h;
    MakeStub(h, 0);
    FolderWindow& window = Compared(h);
    QCOMPARE(h.Shown(), (QStringList{"L/ | R/ | 10", "L/a.xml | R/a.xml | 1", "L/d.xml |  | 5", "L/s/ |  | 11",
                                     "L/s/x.xml |  | 5"}));
    window.OpenInQuarnel();  // no row selected
    for (int row : {0, 2, 3, 4}) {  // the folder row, missing rows, the one-sided folder
        Select(window, row);
        window.OpenInQuarnel();
    }
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(h.Path("calls.txt")));
    QCOMPARE(window.Quarnel().RememberedProcess(), pid_t(0));
}

void QuarnelTest::runningProgramGetsExactlyThePair()
{
    Harness h;
    MakeStub(h, 0);
    FolderWindow& window = Compared(h);
    QVERIFY(h.Child<QCheckBox>("useOptionsFile")->isChecked());
    TestServer server(h.root / "quarnel.sock");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Select(window, 1);
    QTest::keyClick(&window.List(), Qt::Key_F8);
    // The pair alone: a running program keeps its own settings.
    const std::string expected = EncodePeerMessage(
        kOpenPairRequest, *MakePairBlock(h.Path("L/a.xml").toStdU16String(), h.Path("R/a.xml").toStdU16String()));
    const std::string bytes = server.Received();
    QCOMPARE(bytes.size(), expected.size());
    QVERIFY(bytes == expected);
    QCOMPARE(window.Quarnel().RememberedProcess(), ::getpid());
    QTest::qWait(100);
    QVERIFY(!QFileInfo::exists(h.Path("calls.txt")));
}

void QuarnelTest::optionsDialogRequestCarriesNoBytes()
{
    Harness h;
    FolderWindow& window = h.Open();
    TestServer server(h.root / "quarnel.sock");
    window.OpenOptions();
    QVERIFY(server.Received() == EncodePeerMessage(kOptionsDialogRequest));
}

void QuarnelTest::programIsStartedOnceWithThePairAndOptions()
{
    Harness h;
    MakeStub(h, 3);
    FolderWindow& window = Compared(h);
    Select(window, 1);
    window.OpenInQuarnel();
    QTRY_VERIFY(QFileInfo::exists(h.Path("calls.txt")));
    window.OpenInQuarnel();  // still starting: no second copy
    QTest::qWait(300);
    QCOMPARE(QString::fromStdString(test::ReadFile(h.root / "calls.txt")),
             h.Path("L/a.xml") + "\n" + h.Path("R/a.xml") + "\n" + h.Path("my opts.txt") + "\n\n");
    QVERIFY(window.Quarnel().RememberedProcess() > 0);
    QCOMPARE(h.boxes.Messages().size(), size_t(0));
}

void QuarnelTest::missingProgramIsReported()
{
    Harness h;
    FolderWindow& window = h.Open();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(h.Path("nowhere")));
    window.OpenOptions();
    qputenv("PATH", path);
    QCOMPARE(h.boxes.Messages().size(), size_t(1));
    const Message& box = h.boxes.Messages()[0];
    QCOMPARE(box.caption, std::u16string(u"Error"));
    QVERIFY(QString::fromStdU16String(box.text).startsWith(QStringLiteral("ProcessQuarnel:2\nQuarnelPro OPTIONS_DIALOG\n")));
    QCOMPARE(window.Quarnel().RememberedProcess(), pid_t(0));
}

// Paths beyond the 259 units the visual program's request holds are listed; F8 on one says why
// nothing happens instead of cutting the path or doing nothing.
void QuarnelTest::pathTooLongForTheRequestIsReported()
{
    Harness h;
    const std::string name = std::string(250, 'n') + ".xml";
    MakeTree(h.root.Path(), {{"L/" + name, "<a/>"}, {"R/" + name, "<b/>"}});
    FolderWindow& window = h.Open();
    h.SetFolders(h.Path("L"), h.Path("R"));
    QVERIFY(h.Run());
    QCOMPARE(window.Rows().rowCount(), 1);
    Select(window, 0);
    window.OpenInQuarnel();
    QCOMPARE(h.boxes.Messages().size(), size_t(1));
    QCOMPARE(QString::fromStdU16String(h.boxes.Messages()[0].text),
             QStringLiteral("ProcessQuarnel\n%1\nFile name too long").arg(h.Path("L/" + name)));
    QCOMPARE(window.Quarnel().RememberedProcess(), pid_t(0));
}

QTEST_MAIN(QuarnelTest)
#include "QuarnelTest.moc"
