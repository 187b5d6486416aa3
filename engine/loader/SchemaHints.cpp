#include "engine/loader/SchemaHints.h"

#include "engine/loader/DeclaredEncoding.h"
#include "platform/FileFacts.h"
#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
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
// Bytes of a file read and scanned at a time: the stretch stays in the processor's cache
// between the two.
constexpr size_t kScanChunk = 1 << 20;
// Bytes after a candidate that a hint looks at, at most.
constexpr size_t kAhead = 32;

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
// previous value names "xmlns". Anything the walk cannot place counts too. `window` holds the
// document from its byte `base` on.
bool ReferenceMayDeclare(std::string_view window, size_t base, size_t at)
{
    const size_t from = at > kTagReach ? at - kTagReach : 0;
    const size_t open = window.substr(from, at - from).rfind('<');
    if (open == std::string_view::npos)
        return base + from != 0;
    size_t names = from + open + 1;  // where the text before the next value starts
    for (size_t i = names; i < at; ++i) {
        const char c = window[i];
        if (c == '>')
            return false;
        if (c != '"' && c != '\'')
            continue;
        const size_t close = window.substr(i + 1, at - i - 1).find(c);
        if (close == std::string_view::npos)
            return window.substr(names, i - names).find("xmlns") != std::string_view::npos;
        names = i + 1 + close + 1;
        i = names - 1;
    }
    return true;
}

// Whether the candidate byte at `at` ('!', '&' or 'X') starts something that may use schemas.
bool Hint(std::string_view window, size_t base, size_t at)
{
    switch (window[at]) {
    case '!':
        return at > 0 && window.substr(at - 1, kDoctype.size()) == kDoctype;
    case '&':
        return at + 1 < window.size() && window[at + 1] == '#' && ReferenceMayDeclare(window, base, at);
    default:
        return window.substr(at, kInstance.size()) == kInstance;
    }
}

bool IsCandidate(char c) { return c == '!' || c == '&' || c == 'X'; }

// Whether window[from, to) start a hint. The window holds the document from its byte `base` on,
// with the bytes a hint there may look at: up to kTagReach before `from` and kAhead after `to`.
bool HintIn(std::string_view window, size_t base, size_t from, size_t to)
{
    const char* const data = window.data();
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
            if (Hint(window, base, at + static_cast<size_t>(__builtin_ctz(mask))))
                return true;
            mask &= mask - 1;
        }
    }
#endif
    for (; at < to; ++at)
        if (IsCandidate(data[at]) && Hint(window, base, at))
            return true;
    return false;
}

// Only a file the system holds in memory is read here, stretch by stretch: the parser reads it
// anyway, and a file read from the disk twice, or one too large to stay in memory, would cost
// more than schema processing saves. Each stretch is read with the bytes before and after it
// that a hint in it may look at. Every doubt keeps schema processing on.
bool ScanWhileInMemory(const ReadOnlyFile& file)
{
    const size_t size = static_cast<size_t>(file.size);
    FileResidency residency(file.fd, file.size);
    if (!residency.Known())
        return true;
    const std::unique_ptr<char[]> window(new char[std::min(size, kScanChunk) + kTagReach + 1 + kAhead]);
    for (size_t from = 0; from < size; from += kScanChunk) {
        const size_t to = std::min(size, from + kScanChunk);
        const size_t back = std::min(from, kTagReach + 1);
        const size_t ahead = std::min(size - to, kAhead);
        const size_t count = back + (to - from) + ahead;
        if (!residency.MostlyInMemory(from - back, to + ahead) || !ReadAt(file.fd, window.get(), count, from - back))
            return true;
        const std::string_view bytes(window.get(), count);
        if ((from == 0 && !ReadsAsAscii(bytes)) || HintIn(bytes, from - back, back, back + (to - from)))
            return true;
    }
    return false;
}

}  // namespace

bool MayUseSchemas(std::string_view bytes)
{
    return !ReadsAsAscii(bytes) || HintIn(bytes, 0, 0, bytes.size());
}

bool FileMayUseSchemas(const std::string& path)
{
    // A small file costs more to open and read once more than schema processing costs its parse.
    const std::optional<uint64_t> size = RegularFileSize(path);
    if (!size || *size < kSmallFile)
        return true;
    const ReadOnlyFile file = OpenReadOnlyFile(path);
    if (file.fd < 0)
        return true;
    const bool may = ScanWhileInMemory(file);
    CloseFile(file.fd);
    return may;
}

}  // namespace velmark
