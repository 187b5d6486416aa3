/*
 * Fetches http, https and ftp addresses with libcurl within NetLimits: connect and total time,
 * body size, and at most five redirects, which may lead only to http or https. BoundedNetAccessor
 * replaces the parser's network accessor, so addresses the parser opens go through the same
 * FetchUrl. The limits and the trust file are shared across the process under one mutex, and each
 * fetch copies them before it transfers. A failed parser fetch leaves its address in a
 * thread-local for TakeLastFailedFetch and throws; a successful one reports its size through
 * NoteInputBytes and serves the body from memory.
 */
#include "engine/loader/NetFetch.h"

#include "engine/loader/InputMeter.h"
#include "platform/Url.h"
#include "platform/Utf.h"

#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLNetAccessor.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLURL.hpp>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace velmark {
namespace {

// Guards both g_limits and g_trustFile.
std::mutex g_limitsMutex;
NetLimits g_limits;
// When it is empty, libcurl keeps its default certificate store.
std::string g_trustFile;

// Both InstallBoundedNetAccessor and FetchUrl call this; std::call_once makes curl_global_init run
// once even when several threads fetch at the same time.
void InitialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    std::string body;
    uint64_t maxBytes = 0;
    bool tooLarge = false;
};

// Stops the transfer at the size limit even when the server announced no length.
size_t Collect(char* data, size_t size, size_t count, void* user)
{
    // Returning fewer bytes than were offered makes libcurl end the transfer, and `tooLarge` lets
    // Explain name the size as the cause. For example, with maxBytes 1000, 900 held and a 200-byte
    // chunk, 1100 exceeds 1000 and the transfer stops; exactly 1000 bytes is accepted.
    auto& t = *static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t.body.size() + n > t.maxBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.body.append(data, n);
    return n;
}

// The scheme of `address` in lower case, empty when it has none or nothing follows it.
std::string SchemeOf(std::string_view address)
{
    const std::u16string scheme = UrlScheme(FromUtf8(address));
    return scheme.size() + 3 < address.size() ? ToUtf8(scheme) : std::string();
}

using EasyHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

void Configure(CURL* curl, const std::string& url, const NetLimits& limits, const std::string& trustFile,
               Transfer& transfer, char* errorText)
{
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // With NOSIGNAL set, libcurl uses no signals for its timeouts.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // The first request may use ftp, but redirects may only go to http or https; anything else
    // ends with CURLE_UNSUPPORTED_PROTOCOL.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectMilliseconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalMilliseconds));
    // This refuses a body whose announced length is too large; Collect catches bodies that
    // announce no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, trustFile.c_str());
    // The data connection goes to the control connection's own peer, whatever the passive
    // reply names, and the path is sent whole instead of one directory at a time.
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
}

// Why a transfer that libcurl ended with `code` failed, in the words the messages use.
std::string Explain(CURL* curl, CURLcode code, const Transfer& transfer, const NetLimits& limits,
                    const char* errorText)
{
    // The size check comes first because a transfer stopped by Collect ends with a libcurl write
    // error whose own text would not explain it.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "the answer is larger than " + std::to_string(limits.maxBytes) + " bytes";
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // libcurl's error buffer starts zeroed, so an empty first character means libcurl wrote
    // nothing and the generic text for `code` is used.
    const std::string detail = *errorText ? errorText : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t resolved = 0, connected = 0;
        curl_easy_getinfo(curl, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
        curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
        // The transfer times are used to tell which stage timed out: a connect time means the
        // answer was incomplete, a lookup time alone means no connection was made, and neither
        // means the name was not resolved.
        if (connected > 0)
            return "no complete answer within the time limit";
        return resolved > 0 ? "no connection within the time limit" : "the host name was not resolved in time";
    }
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
        return osError != 0 ? std::strerror(static_cast<int>(osError)) : detail;
    }
    case CURLE_TOO_MANY_REDIRECTS:
        // After five redirects, the reported status is that of the last answer received.
        return "the server answered with status " + std::to_string(status);
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "redirected to an address that is not http or https: " + detail;
    case CURLE_URL_MALFORMAT:
        return "the address is not understood";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return "the server's certificate is not trusted: " + detail;
    default:
        return status >= 300 ? "the server answered: " + detail : detail;
    }
}

// A fetched body handed to the parser.
class FetchedStream : public xercesc::BinInputStream {
public:
    explicit FetchedStream(std::string body) : m_body(std::move(body)) {}
    XMLFilePos curPos() const override { return m_pos; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        // Copies at most `maxToRead` bytes from the current position and returns 0 once the body
        // is used up.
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

// It is thread-local, so a load on one thread never takes another thread's failed address.
thread_local std::u16string t_lastFailedFetch;

}  // namespace

std::u16string TakeLastFailedFetch()
{
    std::u16string address;
    // The swap leaves the stored address empty, so each failure can be taken only once.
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
        // Only GET is served; a request carrying any other method throws before any network
        // access.
        if (info && info->fHTTPMethod != xercesc::XMLNetHTTPInfo::GET)
            ThrowXML(xercesc::NetAccessorException, xercesc::XMLExcepts::NetAcc_UnsupportedMethod);
        const std::string address = Narrow(text);
        FetchResult r = FetchUrl(address, CurrentNetLimits());
        if (!r.ok) {
            t_lastFailedFetch = text;
            const std::u16string what = std::u16string(text) + u" (" +
                                        std::u16string(r.error.begin(), r.error.end()) + u")";
            ThrowXML1(xercesc::NetAccessorException, xercesc::XMLExcepts::NetAcc_ReadSocket, what.c_str());
        }
        // The fetched size raises the bounds of the load that is running.
        NoteInputBytes(r.body.size());
        // The parser takes ownership of the returned stream.
        return new FetchedStream(std::move(r.body));
    }
};

}  // namespace

NetLimits CurrentNetLimits()
{
    // Returns a copy, so a later SetNetLimits does not change a fetch that is already running.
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
    InitialiseCurlOnce();
    // This replaces the accessor for the whole process; any accessor installed before is deleted.
    delete xercesc::XMLPlatformUtils::fgNetAccessor;
    xercesc::XMLPlatformUtils::fgNetAccessor = new BoundedNetAccessor;
}

void SetNetTrustFile(const std::string& path)
{
    std::lock_guard lock(g_limitsMutex);
    g_trustFile = path;
}

FetchResult FetchUrl(std::string_view address, const NetLimits& limits)
{
    FetchResult r;
    const std::string scheme = SchemeOf(address);
    // Both checks run before libcurl is started, so an address that is not understood or uses
    // another protocol never opens a connection.
    if (scheme.empty()) {
        r.error = "the address is not understood";
        return r;
    }
    if (scheme != "http" && scheme != "https" && scheme != "ftp") {
        r.error = "the protocol " + scheme + " is not supported";
        return r;
    }
    InitialiseCurlOnce();
    EasyHandle curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        r.error = "the network library could not be started";
        return r;
    }
    std::string trustFile;
    {
        // The trust file is copied under the lock so that the transfer itself runs without holding
        // the mutex.
        std::lock_guard lock(g_limitsMutex);
        trustFile = g_trustFile;
    }
    Transfer transfer;
    transfer.maxBytes = limits.maxBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const std::string url(address);
    Configure(curl.get(), url, limits, trustFile, transfer, errorText);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        r.error = Explain(curl.get(), code, transfer, limits, errorText);
        return r;
    }
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // An http answer other than 200 is refused here, after redirects have been followed; ftp has
    // no such status. For example, a 404 answer returns "the server answered with status 404".
    if (scheme != "ftp" && status != 200) {
        r.error = "the server answered with status " + std::to_string(status);
        return r;
    }
    r.body = std::move(transfer.body);
    r.ok = true;
    return r;
}

}  // namespace velmark
