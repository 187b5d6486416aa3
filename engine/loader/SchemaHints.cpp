#include "engine/loader/SchemaHints.h"

#include "engine/loader/DeclaredEncoding.h"
#include "engine/loader/RegularFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmark {
namespace {

constexpr std::string_view kInstance = "XMLSchema-instance";
constexpr std::string_view kDoctype = "<!DOCTYPE";
// How far back from a character reference the start of its tag is looked for; a reference
// further into a tag than this counts as one that may spell the namespace name.
constexpr size_t kTagReach = 64 * 1024;
// Files shorter than this are left to the parser as they are.
constexpr size_t kSmallFile = 64 * 1024;
// Bytes scanned between two calls of the caller's check.
constexpr size_t kScanChunk = 16 << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Encodings whose characters below 0x80 are the ASCII bytes themselves, and only those bytes.
bool AsciiFamily(std::string_view name)
{
    if (name.empty())
        return true;  // UTF-8 by default
    for (std::string_view exact : {"UTF-8", "UTF8", "US-ASCII", "ASCII", "LATIN1"})
        if (name.size() == exact.size() && StartsWithNoCase(name, exact))
            return true;
    for (std::string_view family : {"ISO-8859-", "ISO8859-", "WINDOWS-125", "CP125"})
        if (StartsWithNoCase(name, family) && name.size() > family.size() &&
            std::all_of(name.begin() + static_cast<std::ptrdiff_t>(family.size()), name.end(),
                        [](char c) { return c >= '0' && c <= '9'; }))
            return true;
    return false;
}

// The bytes are read character by character as ASCII: no other byte order mark than UTF-8's,
// no zero byte among the first four (UTF-16 and UTF-32 without a mark), a first character that
// can start a document in the ASCII family, and a declared encoding of that family.
bool ReadsAsAscii(std::string_view bytes)
{
    std::string_view body = bytes;
    if (body.starts_with("\xEF\xBB\xBF"))
        body.remove_prefix(3);
    if (body.empty() || (body[0] != '<' && !IsBlank(body[0])))
        return false;
    if (std::memchr(body.data(), 0, std::min<size_t>(body.size(), 4)))
        return false;
    return AsciiFamily(DeclaredEncoding::NameInDeclaration(bytes.substr(0, 1024)));
}

// The character reference at `at` may lie in the value of a namespace declaration. The tag it
// would be in starts at the last '<' before it (a value never holds a '<'); the tag is walked
// from there, quoted values whole: a '>' outside them ends the tag before the reference, which
// then lies in text. Inside a value, the reference counts when the text since the tag's
// previous value names "xmlns". Anything the walk cannot place counts too.
bool ReferenceMayDeclare(std::string_view bytes, size_t at)
{
    const size_t from = at > kTagReach ? at - kTagReach : 0;
    const size_t open = bytes.substr(from, at - from).rfind('<');
    if (open == std::string_view::npos)
        return from != 0;
    size_t names = from + open + 1;  // where the text before the next value starts
    for (size_t i = names; i < at; ++i) {
        const char c = bytes[i];
        if (c == '>')
            return false;
        if (c != '"' && c != '\'')
            continue;
        const size_t close = bytes.find(c, i + 1);
        if (close == std::string_view::npos || close > at)
            return bytes.substr(names, i - names).find("xmlns") != std::string_view::npos;
        names = close + 1;
        i = close;
    }
    return true;
}

// Whether the candidate byte at `at` ('!', '&' or 'X') starts something that may use schemas.
bool Hint(std::string_view bytes, size_t at)
{
    switch (bytes[at]) {
    case '!':
        return at > 0 && bytes.substr(at - 1, kDoctype.size()) == kDoctype;
    case '&':
        return at + 1 < bytes.size() && bytes[at + 1] == '#' && ReferenceMayDeclare(bytes, at);
    default:
        return bytes.substr(at, kInstance.size()) == kInstance;
    }
}

bool IsCandidate(char c) { return c == '!' || c == '&' || c == 'X'; }

// Whether bytes[from, to) start a hint; a hint found there may reach past `to`.
bool HintIn(std::string_view bytes, size_t from, size_t to)
{
    const char* const data = bytes.data();
    size_t at = from;
#if defined(__SSE2__)
    // The three candidate bytes are rare in most documents: sixteen bytes are looked at at once.
    const __m128i bang = _mm_set1_epi8('!');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i x = _mm_set1_epi8('X');
    for (; at + 16 <= to; at += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, bang), _mm_cmpeq_epi8(chunk, amp)), _mm_cmpeq_epi8(chunk, x));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        while (mask) {
            if (Hint(bytes, at + static_cast<size_t>(__builtin_ctz(mask))))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; at < to; ++at)
        if (IsCandidate(data[at]) && Hint(bytes, at))
            return true;
    return false;
}

}  // namespace

bool MayUseSchemas(std::string_view bytes, const std::function<bool(size_t, size_t)>& ready)
{
    for (size_t from = 0;; from += kScanChunk) {
        const size_t to = std::min(bytes.size(), from + kScanChunk);
        if (ready && !ready(from, to))
            return true;
        if (from == 0 && !ReadsAsAscii(bytes))
            return true;
        if (HintIn(bytes, from, to))
            return true;
        if (to == bytes.size())
            return false;
    }
}

bool FileMayUseSchemas(const std::string& path)
{
    // A small file costs more to open and map once more than schema processing costs its parse.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || st.st_size < static_cast<off_t>(kSmallFile))
        return true;
    const OpenedFile file = OpenRegularFile(path);
    if (!file.Ok())
        return true;
    bool may = true;
    void* mapped = file.size > 0 ? ::mmap(nullptr, file.size, PROT_READ, MAP_PRIVATE, file.fd, 0) : MAP_FAILED;
    if (mapped != MAP_FAILED) {
        auto* const base = static_cast<unsigned char*>(mapped);
        const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
        std::vector<unsigned char> resident;
        // Only a file the system holds in memory is read here: the parser reads it anyway, and a
        // file read from the disk twice, or one too large to stay in memory, would cost more
        // than schema processing saves. The pages of each stretch are mapped in one call.
        const auto inMemory = [&](size_t from, size_t to) {
            resident.resize((to - from + page - 1) / page);
            if (::mincore(base + from, to - from, resident.data()) != 0)
                return false;
            const size_t present =
                static_cast<size_t>(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
            if (present * 10 < resident.size() * 9)
                return false;
#ifdef MADV_POPULATE_READ
            ::madvise(base + from, to - from, MADV_POPULATE_READ);
#endif
            return true;
        };
        may = MayUseSchemas(std::string_view(reinterpret_cast<const char*>(base), file.size), inMemory);
        ::munmap(mapped, file.size);
    }
    ::close(file.fd);
    return may;
}

}  // namespace velmark
