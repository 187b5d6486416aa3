#pragma once
// Documents, DTDs, entities and schemas named by http and ftp addresses are fetched here, never
// by the parser library's own network code, which waits without limit. Every fetch has a
// connect time limit, a total time limit and a size limit; crossing one fails the fetch with a
// parser exception that names the address and the limit. https servers must show a certificate
// that the system's store trusts.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmark {

struct NetLimits {
    uint32_t connectMilliseconds = 10000;   // name lookup and connection, per attempt chain
    uint32_t totalMilliseconds = 60000;     // the whole fetch, redirects included
    uint64_t maxBytes = 256ull << 20;       // body size
};

// The limits used by every fetch of the process (tests shorten them).
NetLimits CurrentNetLimits();
void SetNetLimits(const NetLimits& limits);

// Trusts the certificates in the PEM file at `path` instead of the system's store (tests serve
// their own certificate); empty returns to the system's store. Verification stays on.
void SetNetTrustFile(const std::string& path);

// Replaces the parser library's network accessor by the bounded one. Called once after the
// library is initialised.
void InstallBoundedNetAccessor();

// The result of one fetch.
struct FetchResult {
    bool ok = false;
    std::string body;
    std::string error;  // why it failed, in plain words
};

// The address of the last fetch of this thread that failed, emptied. A parser message about a
// grammar that could not be fetched comes without a place; this names it.
std::u16string TakeLastFailedFetch();

// Fetches an http://, https:// or ftp:// address within `limits` (redirects of http and https
// are followed, at most five, to http and https addresses only).
FetchResult FetchUrl(std::string_view url, const NetLimits& limits);

}  // namespace velmark
