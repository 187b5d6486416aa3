// Documents, DTDs and entities at http, https and ftp addresses: fetched within time and size
// limits, from servers on the loopback interface that answer, stay silent or send too much.
#include "tests/engine/TestUtil.h"

#include "engine/loader/NetFetch.h"
#include "platform/Utf.h"

#include <gnutls/gnutls.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace velmark {
namespace {

using Clock = std::chrono::steady_clock;

// Binding the loopback address to port 0 lets the kernel choose a free port, which getsockname
// then reads back into `port`. Up to 8 connections can wait to be accepted.
int Listen(uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// MSG_NOSIGNAL makes a write to a peer that has hung up return an error instead of raising
// SIGPIPE.
void SendText(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

// Reads what arrives until `end` has been seen (or the peer stops sending).
std::string ReadUntil(int fd, std::string_view end)
{
    std::string got;
    char buffer[4096];
    while (got.find(end) == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Accepts connections on `listen` and hands each to `each`, which it closes afterwards, until
// `stop` is set.
void AcceptUntilStopped(int listen, const std::atomic<bool>& stop, const std::function<void(int fd)>& each)
{
    // Polling in 50 ms steps lets the loop notice `stop` soon after it is set. Connections are
    // served one at a time on this thread.
    while (!stop) {
        pollfd p{listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        each(fd);
        ::close(fd);
    }
}

// A server on the loopback interface: each accepted connection is handed to `serve`.
class LocalServer {
public:
    // Members initialize in declaration order: m_port is zeroed before m_listen's initializer
    // calls Listen, which writes the chosen port into m_port. The thread starts only after the
    // socket exists.
    explicit LocalServer(std::function<void(int fd, const std::string& request)> serve)
        : m_serve(std::move(serve)), m_listen(Listen(m_port))
    {
        m_thread = std::thread([this] { Run(); });
    }
    // The accept loop must have stopped and joined before its listening socket is closed.
    ~LocalServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    std::string Url(std::string_view path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
    }

private:
    void Run()
    {
        // `serve` receives the request read up to the blank line ending the header.
        AcceptUntilStopped(m_listen, m_stop, [this](int fd) { m_serve(fd, ReadUntil(fd, "\r\n\r\n")); });
    }

    std::function<void(int, const std::string&)> m_serve;
    uint16_t m_port = 0;
    int m_listen;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// An HTTP/1.0 answer whose Content-Length is the body's size in bytes.
std::string HttpOk(const std::string& body)
{
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// Short limits for the duration of a test.
class ShortLimits {
public:
    // Keeps the current limits and restores them on destruction. The first field stays 2000, and
    // the total time and byte cap come from the arguments: by default 400 ms and 1 MiB.
    explicit ShortLimits(uint64_t maxBytes = 1 << 20, uint32_t totalMilliseconds = 400)
        : m_saved(CurrentNetLimits())
    {
        SetNetLimits({2000, totalMilliseconds, maxBytes});
    }
    ~ShortLimits() { SetNetLimits(m_saved); }

private:
    NetLimits m_saved;
};

struct UrlLoad {
    LoadOutcome outcome;
    std::unique_ptr<XMLTree> tree = std::make_unique<XMLTree>();
    // Text of every reported message, each followed by "|", so a test can search the text for a
    // phrase.
    std::u16string messages;
    double seconds = 0;
};

UrlLoad LoadUrl(const std::string& url)
{
    // The trees outlive this function, so their names must come from a table that outlives it too.
    NameTable& names = test::SharedNames();  // the trees outlive this function
    RecordingSink sink;
    MessageRouter router(&sink);
    CompareOptions options;
    Loader loader(options, names, router);
    UrlLoad r;
    const auto start = Clock::now();
    r.outcome = loader.LoadDocument(FromUtf8(url), *r.tree);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const Message& m : sink.Messages())
        r.messages += m.text + u"|";
    return r;
}

TEST(NetFetch, DocumentAndItsDtdByHttp)
{
    ShortLimits limits;
    // The entity e is defined only in the DTD, so the text "fetched" proves the DTD was retrieved
    // by HTTP. The same must hold after the 302 to /doc.xml.
    LocalServer server([](int fd, const std::string& request) {
        if (request.rfind("GET /doc.xml ", 0) == 0)
            SendText(fd, HttpOk("<!DOCTYPE r SYSTEM 'r.dtd'><r><a>&e;</a></r>"));
        else if (request.rfind("GET /moved.xml ", 0) == 0)
            SendText(fd, "HTTP/1.0 302 Found\r\nLocation: /doc.xml\r\n\r\n");
        else if (request.rfind("GET /r.dtd ", 0) == 0)
            SendText(fd, HttpOk("<!ELEMENT r (a)><!ELEMENT a (#PCDATA)><!ENTITY e 'fetched'>"));
        else
            SendText(fd, "HTTP/1.0 404 Not Found\r\n\r\n");
    });
    for (const char* path : {"/doc.xml", "/moved.xml"}) {
        SCOPED_TRACE(path);
        const UrlLoad r = LoadUrl(server.Url(path));
        ASSERT_EQ(r.outcome, LoadOutcome::Loaded) << ToUtf8(r.messages);
        EXPECT_EQ(r.tree->root->firstChild->Text(), u"fetched");
    }
    const UrlLoad missing = LoadUrl(server.Url("/none.xml"));
    // A 404 stops the load, and the message names the status.
    EXPECT_EQ(missing.outcome, LoadOutcome::Stopped);
    EXPECT_NE(missing.messages.find(u"status 404"), std::u16string::npos) << ToUtf8(missing.messages);
}

TEST(NetFetch, SilentServersAndLargeAnswersAreBounded)
{
    ShortLimits limits(100000);
    // Each connection sleeps 700 ms, longer than the 400 ms total limit. The flood body is over
    // 300000 bytes against a 100000-byte cap.
    LocalServer silent([](int, const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(700)); });
    LocalServer flood([](int fd, const std::string&) { SendText(fd, HttpOk("<r>" + std::string(300000, 'x') + "</r>")); });
    // These servers capture `silent` by reference and are declared after it, so they are destroyed
    // first and their threads stop before `silent` is gone.
    LocalServer dtdServer([&](int fd, const std::string&) {
        SendText(fd, HttpOk("<!DOCTYPE r SYSTEM '" + silent.Url("/r.dtd") + "'><r/>"));
    });
    LocalServer schemaServer([&](int fd, const std::string&) {
        SendText(fd, HttpOk("<r xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xsi:noNamespaceSchemaLocation='" +
                            silent.Url("/r.xsd") + "'/>"));
    });
    struct Case {
        const char* why;
        std::string url;
        std::u16string_view says;
    };
    // For the schema case, the message has to name the schema's address followed by a newline.
    const std::u16string schemaUrl = u"at " + FromUtf8(silent.Url("/r.xsd")) + u"\n";
    uint16_t closedPort = 0;
    ::close(Listen(closedPort));
    const Case cases[] = {
        {"document that never comes", silent.Url("/doc.xml"), u"no complete answer within the time limit"},
        {"nobody listens", "http://127.0.0.1:" + std::to_string(closedPort) + "/doc.xml", u"Connection refused"},
        {"document larger than the limit", flood.Url("/doc.xml"), u"larger than 100000 bytes"},
        {"DTD that never comes", dtdServer.Url("/doc.xml"), u"no complete answer within the time limit"},
        {"schema that never comes: its address is named", schemaServer.Url("/doc.xml"),
         schemaUrl},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const UrlLoad r = LoadUrl(c.url);
        EXPECT_NE(r.outcome, LoadOutcome::Loaded);
        EXPECT_NE(r.messages.find(c.says), std::u16string::npos) << ToUtf8(r.messages);
        // The real limits are far shorter; 30 seconds only separates a bounded failure from a
        // hang.
        EXPECT_LT(r.seconds, 30.0);  // bounded, not hanging; the limits themselves are short
    }
}

TEST(NetFetch, FtpPassiveRetrieval)
{
    ShortLimits limits;
    // The data listener exists before the control session starts, so the PASV reply can name its
    // port.
    uint16_t dataPort = 0;
    const int dataListen = Listen(dataPort);
    std::string commands;
    // An FTP server speaks first, so it gets a loop of its own instead of LocalServer's.
    uint16_t controlPort = 0;
    const int controlListen = Listen(controlPort);
    std::thread ftp([&] {
        const int c = ::accept4(controlListen, nullptr, nullptr, SOCK_CLOEXEC);
        auto reply = [&](const std::string& line) { SendText(c, line + "\r\n"); };
        reply("220 ready");
        for (;;) {
            const std::string command = ReadUntil(c, "\r\n");
            if (command.empty())
                break;
            commands += command;
            if (command.rfind("USER", 0) == 0) {
                reply("331 password please");
            } else if (command.rfind("PASS", 0) == 0) {
                reply("230-welcome\r\n230 logged in");
            } else if (command.rfind("TYPE", 0) == 0) {
                reply("200 binary");
            } else if (command.rfind("PASV", 0) == 0) {
                // The port goes into the reply as a high and a low byte; for example, 40000 is
                // written as 156,64.
                reply("227 Entering Passive Mode (127,0,0,1," + std::to_string(dataPort >> 8) + "," +
                      std::to_string(dataPort & 0xFF) + ")");
            } else if (command.rfind("RETR", 0) == 0) {
                reply("150 sending");
                const int d = ::accept4(dataListen, nullptr, nullptr, SOCK_CLOEXEC);
                SendText(d, "<r><a>by ftp</a></r>");
                ::close(d);
                reply("226 done");
                // The session ends after one retrieval, and the thread closes the control
                // connection.
                break;
            } else {
                reply("502 not implemented");
            }
        }
        ::close(c);
    });
    // The path "/dir/doc%20one.xml" must reach the server as "RETR dir/doc one.xml", without the
    // leading slash and with %20 decoded.
    const FetchResult r = FetchUrl("ftp://127.0.0.1:" + std::to_string(controlPort) + "/dir/doc%20one.xml", CurrentNetLimits());
    // The thread is joined before the listeners close, because it may still be accepting on them.
    ftp.join();
    ::close(controlListen);
    ::close(dataListen);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, "<r><a>by ftp</a></r>");
    EXPECT_NE(commands.find("USER anonymous"), std::string::npos);
    EXPECT_NE(commands.find("RETR dir/doc one.xml"), std::string::npos);
}

// Fixture files live under the folder named by VELMARK_FIXTURES.
std::string TestCertificate(const char* file) { return std::string(VELMARK_FIXTURES) + "/tls/" + file; }

// A TLS server on the loopback interface with the test certificate, answering GET requests
// through `answer` (path to the whole HTTP answer).
class LocalTlsServer {
public:
    // m_loaded stays false if the certificate or key cannot be read, which the test checks before
    // it connects.
    explicit LocalTlsServer(std::function<std::string(const std::string& request)> answer)
        : m_answer(std::move(answer)), m_listen(Listen(m_port))
    {
        gnutls_certificate_allocate_credentials(&m_credentials);
        m_loaded = gnutls_certificate_set_x509_key_file(m_credentials, TestCertificate("cert.pem").c_str(),
                                                        TestCertificate("key.pem").c_str(), GNUTLS_X509_FMT_PEM) >= 0;
        m_thread = std::thread([this] { Run(); });
    }
    ~LocalTlsServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
        gnutls_certificate_free_credentials(m_credentials);
    }
    bool Loaded() const { return m_loaded; }
    std::string Url(std::string_view host, std::string_view path) const
    {
        return "https://" + std::string(host) + ":" + std::to_string(m_port) + std::string(path);
    }

private:
    void Run()
    {
        AcceptUntilStopped(m_listen, m_stop, [this](int fd) {
            // A 2-second receive timeout keeps a client that never sends from blocking the accept
            // loop indefinitely.
            timeval wait{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
            Serve(fd);
        });
    }
    void Serve(int fd)
    {
        gnutls_session_t session;
        // A client that hangs up (as one refusing the certificate does) must not end the test
        // program with SIGPIPE.
        gnutls_init(&session, GNUTLS_SERVER | GNUTLS_NO_SIGNAL);
        gnutls_set_default_priority(session);
        gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, m_credentials);
        gnutls_transport_set_int(session, fd);
        int status;
        // Non-fatal handshake errors are retried. Any fatal one skips the request and frees the
        // session.
        do
            status = gnutls_handshake(session);
        while (status < 0 && !gnutls_error_is_fatal(status));
        if (status >= 0) {
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = gnutls_record_recv(session, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string answer = m_answer(request);
            gnutls_record_send(session, answer.data(), answer.size());
            // Shuts down only the sending direction after the answer, so the client sees the end
            // of the data.
            gnutls_bye(session, GNUTLS_SHUT_WR);
        }
        gnutls_deinit(session);
    }

    std::function<std::string(const std::string&)> m_answer;
    uint16_t m_port = 0;
    int m_listen;
    gnutls_certificate_credentials_t m_credentials = nullptr;
    bool m_loaded = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Trusts the test certificate for the duration of a test.
class TrustTestCertificate {
public:
    // Sets the trust file while the object lives and clears it with an empty path afterwards.
    TrustTestCertificate() { SetNetTrustFile(TestCertificate("cert.pem")); }
    ~TrustTestCertificate() { SetNetTrustFile(""); }
};

TEST(NetFetch, HttpsWithAVerifiedCertificate)
{
    // A handshake under a sanitizer on a busy machine can take longer than the plain tests' bound.
    ShortLimits limits(1 << 20, 20000);
    LocalTlsServer server([](const std::string& request) {
        if (request.rfind("GET /doc.xml ", 0) == 0)
            return HttpOk("<!DOCTYPE r SYSTEM 'r.dtd'><r><a>&e;</a></r>");
        if (request.rfind("GET /r.dtd ", 0) == 0)
            return HttpOk("<!ELEMENT r (a)><!ELEMENT a (#PCDATA)><!ENTITY e 'by https'>");
        return std::string("HTTP/1.0 404 Not Found\r\n\r\n");
    });
    ASSERT_TRUE(server.Loaded());
    {
        TrustTestCertificate trust;
        // The test certificate has to verify under both the address and the name.
        for (const char* host : {"127.0.0.1", "localhost"}) {
            SCOPED_TRACE(host);
            const UrlLoad r = LoadUrl(server.Url(host, "/doc.xml"));
            ASSERT_EQ(r.outcome, LoadOutcome::Loaded) << ToUtf8(r.messages);
            EXPECT_EQ(r.tree->root->firstChild->Text(), u"by https");
        }
        const FetchResult missing = FetchUrl(server.Url("127.0.0.1", "/none.xml"), CurrentNetLimits());
        EXPECT_FALSE(missing.ok);
        // FetchUrl reports a non-200 status as an error string.
        EXPECT_EQ(missing.error, "the server answered with status 404");
    }
    // Without the test certificate, the system's store does not vouch for the server.
    const UrlLoad untrusted = LoadUrl(server.Url("127.0.0.1", "/doc.xml"));
    EXPECT_NE(untrusted.outcome, LoadOutcome::Loaded);
    EXPECT_NE(untrusted.messages.find(u"certificate is not trusted"), std::u16string::npos) << ToUtf8(untrusted.messages);
}

}  // namespace
}  // namespace velmark
