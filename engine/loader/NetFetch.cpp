#include "engine/loader/NetFetch.h"

#include "engine/loader/InputMeter.h"

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace velmark {
namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_limitsMutex;
NetLimits g_limits;

class Deadline {
public:
    explicit Deadline(uint32_t milliseconds) : m_end(Clock::now() + std::chrono::milliseconds(milliseconds)) {}
    Deadline(const Deadline& a, const Deadline& b) : m_end(std::min(a.m_end, b.m_end)) {}
    int RemainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_end - Clock::now()).count();
        return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
    }
    Clock::time_point End() const { return m_end; }

private:
    Clock::time_point m_end;
};

// A socket that closes itself.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : m_fd(fd) {}
    Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Socket& operator=(Socket&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Socket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Fd() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

struct Url {
    std::string scheme;  // lower case
    std::string user;
    std::string password;
    std::string host;
    std::string port;
    std::string path = "/";  // path and query, as written
};

bool ParseUrl(std::string_view text, Url& url)
{
    const size_t colon = text.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return false;
    url.scheme.assign(text.substr(0, colon));
    std::transform(url.scheme.begin(), url.scheme.end(), url.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string_view rest = text.substr(colon + 3);
    const size_t slash = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view path = rest.substr(slash);
        path = path.substr(0, path.find('#'));
        url.path = (path.front() == '/') ? std::string(path) : "/" + std::string(path);
    }
    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view credentials = authority.substr(0, at);
        const size_t sep = credentials.find(':');
        url.user.assign(credentials.substr(0, sep));
        if (sep != std::string_view::npos)
            url.password.assign(credentials.substr(sep + 1));
        authority = authority.substr(at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        url.host.assign(authority.substr(1, close - 1));
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() == ':')
            url.port.assign(authority.substr(1));
    } else {
        const size_t sep = authority.rfind(':');
        url.host.assign(authority.substr(0, sep));
        if (sep != std::string_view::npos)
            url.port.assign(authority.substr(sep + 1));
    }
    return !url.host.empty();
}

std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Name lookup on a thread of its own, so that a resolver that does not answer costs no more
// than the time left. An abandoned lookup finishes and frees its state by itself.
struct LookupState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int status = 0;
    addrinfo* result = nullptr;
    ~LookupState()
    {
        if (result)
            freeaddrinfo(result);
    }
};

addrinfo* Lookup(const std::string& host, const std::string& port, const Deadline& deadline, std::string& error)
{
    auto state = std::make_shared<LookupState>();
    std::thread([state, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
        std::lock_guard lock(state->mutex);
        state->status = status;
        state->result = result;
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock lock(state->mutex);
    if (!state->done.wait_until(lock, deadline.End(), [&] { return state->finished; })) {
        error = "the host name was not resolved in time";
        return nullptr;
    }
    if (state->status != 0) {
        error = gai_strerror(state->status);
        return nullptr;
    }
    return std::exchange(state->result, nullptr);
}

Socket Connect(const std::string& host, const std::string& port, const Deadline& deadline, std::string& error)
{
    addrinfo* list = Lookup(host, port, deadline, error);
    if (!list)
        return {};
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(list, &freeaddrinfo);
    for (addrinfo* a = list; a; a = a->ai_next) {
        Socket s(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (!s.Valid())
            continue;
        if (::connect(s.Fd(), a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error = std::strerror(errno);
                continue;
            }
            pollfd p{s.Fd(), POLLOUT, 0};
            const int ready = ::poll(&p, 1, deadline.RemainingMs());
            if (ready <= 0) {
                error = "no connection within the time limit";
                return {};
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0) {
                error = std::strerror(soError);
                continue;
            }
        }
        return s;
    }
    if (error.empty())
        error = "no address to connect to";
    return {};
}

bool SendAll(const Socket& s, std::string_view data, const Deadline& deadline, std::string& error)
{
    while (!data.empty()) {
        pollfd p{s.Fd(), POLLOUT, 0};
        if (::poll(&p, 1, deadline.RemainingMs()) <= 0) {
            error = "the request could not be sent within the time limit";
            return false;
        }
        const ssize_t n = ::send(s.Fd(), data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Reads until the peer closes, appending to `out`; fails when the time runs out or more than
// `maxBytes` arrive (`bodyLimit` is the limit the message names: an HTTP answer may hold its
// header on top of the body).
bool ReceiveAll(const Socket& s, std::string& out, uint64_t maxBytes, uint64_t bodyLimit, const Deadline& deadline,
                std::string& error)
{
    char buffer[16384];
    for (;;) {
        pollfd p{s.Fd(), POLLIN, 0};
        if (::poll(&p, 1, deadline.RemainingMs()) <= 0) {
            error = "no complete answer within the time limit";
            return false;
        }
        const ssize_t n = ::recv(s.Fd(), buffer, sizeof buffer, 0);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = "the answer is larger than " + std::to_string(bodyLimit) + " bytes";
            return false;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
}

// One line of the FTP control connection.
bool ReceiveLine(const Socket& s, std::string& pending, std::string& line, const Deadline& deadline, std::string& error)
{
    for (;;) {
        const size_t eol = pending.find('\n');
        if (eol != std::string::npos) {
            line = pending.substr(0, eol);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, eol + 1);
            return true;
        }
        if (pending.size() > 65536) {
            error = "the server's reply line is too long";
            return false;
        }
        pollfd p{s.Fd(), POLLIN, 0};
        if (::poll(&p, 1, deadline.RemainingMs()) <= 0) {
            error = "no answer within the time limit";
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::recv(s.Fd(), buffer, sizeof buffer, 0);
        if (n == 0) {
            error = "the server closed the connection";
            return false;
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            error = std::strerror(errno);
            return false;
        }
        pending.append(buffer, static_cast<size_t>(n));
    }
}

// A complete (possibly multi-line) FTP reply: its code, 0 on failure.
int FtpReply(const Socket& s, std::string& pending, std::string& text, const Deadline& deadline, std::string& error)
{
    std::string line;
    if (!ReceiveLine(s, pending, line, deadline, error))
        return 0;
    if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0]))) {
        error = "unexpected reply: " + line;
        return 0;
    }
    const std::string code = line.substr(0, 3);
    if (line.size() > 3 && line[3] == '-') {
        do {
            if (!ReceiveLine(s, pending, line, deadline, error))
                return 0;
        } while (!(line.size() > 3 && line.compare(0, 3, code) == 0 && line[3] == ' '));
    }
    text = line;
    return std::stoi(code);
}

int FtpCommand(const Socket& s, std::string& pending, const std::string& command, std::string& text,
               const Deadline& deadline, std::string& error)
{
    if (!SendAll(s, command + "\r\n", deadline, error))
        return 0;
    return FtpReply(s, pending, text, deadline, error);
}

FetchResult FetchFtp(const Url& url, const NetLimits& limits, const Deadline& total)
{
    FetchResult r;
    const Deadline connectBy(Deadline(limits.connectMilliseconds), total);
    Socket control = Connect(url.host, url.port.empty() ? "21" : url.port, connectBy, r.error);
    if (!control.Valid())
        return r;
    std::string pending, text;
    auto expect = [&](int code, int low, int high) {
        if (code == 0)
            return false;
        if (code < low || code > high) {
            r.error = "the server answered: " + text;
            return false;
        }
        return true;
    };
    if (!expect(FtpReply(control, pending, text, total, r.error), 200, 299))
        return r;
    const std::string user = url.user.empty() ? "anonymous" : PercentDecoded(url.user);
    int code = FtpCommand(control, pending, "USER " + user, text, total, r.error);
    if (code == 331)
        code = FtpCommand(control, pending, "PASS " + (url.password.empty() ? std::string("anonymous@") : PercentDecoded(url.password)), text, total, r.error);
    if (!expect(code, 200, 299) || !expect(FtpCommand(control, pending, "TYPE I", text, total, r.error), 200, 299))
        return r;
    if (!expect(FtpCommand(control, pending, "PASV", text, total, r.error), 227, 227))
        return r;
    // The data port comes from the reply; the address is the control connection's own peer,
    // so a reply cannot point the fetch at another host.
    unsigned v[6] = {};
    const size_t open = text.find('(');
    if (open == std::string::npos ||
        std::sscanf(text.c_str() + open + 1, "%u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6) {
        r.error = "the server's passive reply is not understood: " + text;
        return r;
    }
    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    ::getpeername(control.Fd(), reinterpret_cast<sockaddr*>(&peer), &peerLength);
    char host[INET6_ADDRSTRLEN] = {};
    const void* address = peer.ss_family == AF_INET6 ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr)
                                                     : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&peer)->sin_addr);
    ::inet_ntop(peer.ss_family, address, host, sizeof host);
    Socket data = Connect(host, std::to_string(((v[4] & 0xFF) << 8) | (v[5] & 0xFF)), connectBy, r.error);
    if (!data.Valid())
        return r;
    const std::string path = PercentDecoded(url.path.substr(1, url.path.find('?') - 1));
    code = FtpCommand(control, pending, "RETR " + path, text, total, r.error);
    if (!expect(code, 100, 199))
        return r;
    if (!ReceiveAll(data, r.body, limits.maxBytes, limits.maxBytes, total, r.error))
        return r;
    r.ok = true;
    return r;
}

std::string ResolveLocation(const Url& base, std::string_view location)
{
    const std::string authority = base.scheme + "://" + base.host + (base.port.empty() ? "" : ":" + base.port);
    if (location.find("://") != std::string_view::npos)
        return std::string(location);
    if (location.substr(0, 2) == "//")
        return base.scheme + ":" + std::string(location);
    if (!location.empty() && location.front() == '/')
        return authority + std::string(location);
    const std::string dir = base.path.substr(0, base.path.rfind('/', base.path.find('?')) + 1);
    return authority + dir + std::string(location);
}

// Status code and the value of the Location header of an HTTP answer; the body stays in `raw`.
bool SplitHttp(std::string& raw, int& status, std::string& location, std::string& error)
{
    const size_t end = raw.find("\r\n\r\n");
    if (raw.compare(0, 5, "HTTP/") != 0 || end == std::string::npos) {
        error = "the answer is not HTTP";
        return false;
    }
    const std::string head = raw.substr(0, end);
    raw.erase(0, end + 4);
    const size_t space = head.find(' ');
    status = space == std::string::npos ? 0 : std::atoi(head.c_str() + space + 1);
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
        const size_t next = head.find("\r\n", pos + 2);
        const std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        if (line.size() > 9 && strncasecmp(line.c_str(), "location:", 9) == 0) {
            location = line.substr(9);
            location.erase(0, location.find_first_not_of(" \t"));
        }
        pos = next;
    }
    return true;
}

FetchResult FetchHttp(Url url, const NetLimits& limits, const Deadline& total)
{
    FetchResult r;
    for (int redirects = 0;; ++redirects) {
        const Deadline connectBy(Deadline(limits.connectMilliseconds), total);
        Socket s = Connect(url.host, url.port.empty() ? "80" : url.port, connectBy, r.error);
        if (!s.Valid())
            return r;
        const bool literal6 = url.host.find(':') != std::string::npos;
        const std::string hostHeader = (literal6 ? "[" + url.host + "]" : url.host) + (url.port.empty() ? "" : ":" + url.port);
        const std::string request = "GET " + url.path + " HTTP/1.0\r\nHost: " + hostHeader +
                                    "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
        if (!SendAll(s, request, total, r.error))
            return r;
        std::string raw;
        if (!ReceiveAll(s, raw, limits.maxBytes + 65536, limits.maxBytes, total, r.error))
            return r;
        int status = 0;
        std::string location;
        if (!SplitHttp(raw, status, location, r.error))
            return r;
        if (status >= 300 && status < 400 && !location.empty() && redirects < 5) {
            Url next;
            if (!ParseUrl(ResolveLocation(url, location), next) || next.scheme != "http") {
                r.error = "redirected to an address that is not http: " + location;
                return r;
            }
            url = next;
            continue;
        }
        if (status != 200) {
            r.error = "the server answered with status " + std::to_string(status);
            return r;
        }
        if (raw.size() > limits.maxBytes) {
            r.error = "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
            return r;
        }
        r.body = std::move(raw);
        r.ok = true;
        return r;
    }
}

// A fetched body handed to the parser.
class FetchedStream : public xercesc::BinInputStream {
public:
    explicit FetchedStream(std::string body) : m_body(std::move(body)) {}
    XMLFilePos curPos() const override { return m_pos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        const size_t n = std::min<size_t>(maxToRead, m_body.size() - m_pos);
        std::memcpy(toFill, m_body.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    std::string m_body;
    size_t m_pos = 0;
};

std::string Narrow(const XMLCh* text)
{
    std::string out;
    for (; text && *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

thread_local std::u16string t_lastFailedFetch;

}  // namespace

std::u16string TakeLastFailedFetch()
{
    std::u16string address;
    address.swap(t_lastFailedFetch);
    return address;
}

namespace {

class BoundedNetAccessor : public xercesc::XMLNetAccessor {
public:
    const XMLCh* getId() const override { return u"VelmarkBoundedFetch"; }
    xercesc::BinInputStream* makeNew(const xercesc::XMLURL& url, const xercesc::XMLNetHTTPInfo* info) override
    {
        const XMLCh* text = url.getURLText();
        if (info && info->fHTTPMethod != xercesc::XMLNetHTTPInfo::GET)
            ThrowXML(xercesc::NetAccessorException, xercesc::XMLExcepts::NetAcc_UnsupportedMethod);
        const std::string address = Narrow(text);
        if (address.compare(0, 6, "https:") == 0 || address.compare(0, 6, "HTTPS:") == 0)
            ThrowXML1(xercesc::MalformedURLException, xercesc::XMLExcepts::URL_UnsupportedProto1, u"https");
        FetchResult r = FetchUrl(address, CurrentNetLimits());
        if (!r.ok) {
            t_lastFailedFetch = text;
            const std::u16string what = std::u16string(text) + u" (" +
                                        std::u16string(r.error.begin(), r.error.end()) + u")";
            ThrowXML1(xercesc::NetAccessorException, xercesc::XMLExcepts::NetAcc_ReadSocket, what.c_str());
        }
        NoteInputBytes(r.body.size());
        return new FetchedStream(std::move(r.body));
    }
};

}  // namespace

NetLimits CurrentNetLimits()
{
    std::lock_guard lock(g_limitsMutex);
    return g_limits;
}

void SetNetLimits(const NetLimits& limits)
{
    std::lock_guard lock(g_limitsMutex);
    g_limits = limits;
}

void InstallBoundedNetAccessor()
{
    delete xercesc::XMLPlatformUtils::fgNetAccessor;
    xercesc::XMLPlatformUtils::fgNetAccessor = new BoundedNetAccessor;
}

FetchResult FetchUrl(std::string_view address, const NetLimits& limits)
{
    Url url;
    if (!ParseUrl(address, url)) {
        FetchResult r;
        r.error = "the address is not understood";
        return r;
    }
    const Deadline total(limits.totalMilliseconds);
    if (url.scheme == "http")
        return FetchHttp(url, limits, total);
    if (url.scheme == "ftp")
        return FetchFtp(url, limits, total);
    FetchResult r;
    r.error = url.scheme == "https" ? "https addresses are not fetched: no secure transport that keeps the time and size limits is available"
                                    : "the protocol " + url.scheme + " is not supported";
    return r;
}

}  // namespace velmark
