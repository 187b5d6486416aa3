/*
 * Turns an encoding name into a code page and kind, and supplies the offered names, the kind
 * captions and the line-end characters. Scan drops blanks, caps the kept name and gathers its
 * digits into two numbers. Classify then picks a page from the first three letters and those
 * numbers. ParseName keeps the result only when CodePages has a converter for that page.
 */
#include "platform/Encoding.h"

#include "platform/CodePages.h"

#include <algorithm>

namespace velmark {

namespace {

// ISO 8859 parts of the Latin alphabets 1 to 9.
constexpr std::uint32_t kLatinParts[] = {1, 2, 3, 4, 9, 10, 13, 14, 15};

constexpr std::u16string_view kAnsiNames[] = {
    u"ISO-8859-1",   u"ISO-8859-2",   u"ISO-8859-3",   u"ISO-8859-4",   u"ISO-8859-5",
    u"ISO-8859-6",   u"ISO-8859-7",   u"ISO-8859-8",   u"ISO-8859-9",   u"ISO-8859-13",
    u"ISO-8859-15",  u"Windows-1250", u"Windows-1251", u"Windows-1252", u"Windows-1253",
    u"Windows-1254", u"Windows-1255", u"Windows-1256", u"Windows-1257", u"Windows-1258",
};
constexpr std::u16string_view kDosNames[] = {
    u"IBM437", u"IBM737", u"IBM850", u"IBM852", u"IBM858", u"IBM860", u"IBM866", u"IBM869", u"IBM1047", u"IBM1140",
};
constexpr std::u16string_view kUtf8Names[] = {u"UTF-8"};
constexpr std::u16string_view kUnicodeNames[] = {u"Unicode", u"UTF-16", u"UTF-16LE", u"UTF-16BE"};

// Folds only ASCII letters, which is enough because every prefix it is compared with is plain
// ASCII capitals.
char16_t Upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// Only `name` is folded, so `upperPrefix` must already be written in capitals.
bool StartsWith(std::u16string_view name, std::u16string_view upperPrefix)
{
    if (name.size() < upperPrefix.size()) return false;
    for (std::size_t i = 0; i < upperPrefix.size(); ++i)
        if (Upper(name[i]) != upperPrefix[i]) return false;
    return true;
}

// Starts at the sixth unit, past the prefix: "UTF-16BE" matches at index 6 and "UTF16BE" at index
// 5, and both give 1201.
bool HasBigEndianMark(std::u16string_view name)
{
    for (std::size_t i = 5; i + 1 < name.size(); ++i)
        if (Upper(name[i]) == u'B' && Upper(name[i + 1]) == u'E') return true;
    return false;
}

// binary_search needs kOemPages in ascending order, as it is declared.
bool IsOemPage(std::uint32_t number)
{
    return std::binary_search(std::begin(Encoding::kOemPages), std::end(Encoding::kOemPages), number);
}

// The name as it is kept, and the numbers its digits form.
struct Scanned {
    std::u16string name;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::size_t digits = 0;
};

// For example, " ISO-8859-15" gives the name "ISO-8859-15", a = 8859 from the first four digits, b
// = 15 from the rest, and 6 digits.
Scanned Scan(std::u16string_view text)
{
    // A terminator ends the text, as it ends every name read from a fixed buffer.
    text = text.substr(0, text.find(u'\0'));
    Scanned s;
    std::size_t i = 0;
    while (i < text.size() && text[i] <= u' ') ++i;
    // Blanks and control characters inside the text are dropped. Once 23 units are kept, the rest
    // of the text is ignored, digits included.
    for (; i < text.size() && s.name.size() < Encoding::kMaxNameLength; ++i) {
        const char16_t c = text[i];
        if (c <= u' ') continue;
        s.name += c;
        if (c < u'0' || c > u'9') continue;
        const std::uint32_t digit = c - u'0';
        if (s.digits < 4)
            s.a = s.a * 10 + digit;
        else
            s.b = std::min<std::uint32_t>(s.b * 10 + digit, 100000);  // only 1 to 15 matter
        ++s.digits;
    }
    return s;
}

struct Classified {
    std::uint32_t codePage = 0;
    std::uint32_t kind = Encoding::kNone;
};

Classified Classify(const Scanned& s)
{
    const std::u16string_view name = s.name;
    if (name.size() < 2) {
        if (s.digits > 0 && IsOemPage(s.a)) return {s.a, Encoding::kOem};
        return {};
    }
    if (StartsWith(name, u"UTF")) {
        // UTF-7 shares kind 3 with UTF-8.
        if (s.a == 7) return {CodePages::kUtf7, Encoding::kUtf8};
        if (s.a == 8) return {CodePages::kUtf8, Encoding::kUtf8};
        if (s.a == 16) return {HasBigEndianMark(name) ? CodePages::kUtf16BE : CodePages::kUtf16LE, Encoding::kUtf16};
        return {};
    }
    if (StartsWith(name, u"UNI")) return s.digits == 0 ? Classified{CodePages::kUtf16LE, Encoding::kUtf16} : Classified{};
    if (StartsWith(name, u"WIN")) {
        if ((s.a >= 1250 && s.a <= 1258) || s.a == 874) return {s.a, Encoding::kSingleByte};
        return {};
    }
    if (StartsWith(name, u"ISO")) {
        // For example, "ISO-8859-15" gives 28605 and "iso8859-1" gives 28591.
        if (s.a == 8859 && s.b >= 1 && s.b <= 15) return {28590 + s.b, Encoding::kSingleByte};
        return {};
    }
    if (StartsWith(name, u"LAT")) {
        // "Latin-5" takes kLatinParts[4], which is part 9, so it gives code page 28599.
        if (s.a >= 1 && s.a <= 9) return {28590 + kLatinParts[s.a - 1], Encoding::kSingleByte};
        return {};
    }
    // Any other prefix falls back to the digits: "IBM437" and "CP437" both give 437, while
    // "CP1252" gives no page.
    if (s.digits > 0 && IsOemPage(s.a)) return {s.a, Encoding::kOem};
    return {};
}

}  // namespace

// A reset record, except that no line end is written.
Encoding Encoding::FixedDefault()
{
    Encoding record;
    record.lineEnd = kNoLineEnd;
    return record;
}

Encoding Encoding::FromName(std::u16string_view text)
{
    Encoding record;
    record.ParseName(text);
    return record;
}

// On success only three fields are assigned, so lineEnd keeps its value; on failure Reset clears
// it as well.
void Encoding::ParseName(std::u16string_view text)
{
    Scanned scanned = Scan(text);
    const Classified found = Classify(scanned);
    // ISO-8859-12 was never published: a page without a converter would write nothing at
    // all, so it counts as no encoding.
    if (found.codePage == 0 || !CodePages::IsSupported(found.codePage)) {
        Reset();
        return;
    }
    name = std::move(scanned.name);
    codePage = found.codePage;
    kind = found.kind;
}

// The spans view static arrays, so they stay valid for the whole run.
std::span<const std::u16string_view> Encoding::OfferedNames(std::uint32_t kind)
{
    switch (kind) {
    case kSingleByte: return kAnsiNames;
    case kOem: return kDosNames;
    case kUtf8: return kUtf8Names;
    case kUtf16: return kUnicodeNames;
    default: return {};
    }
}

std::u16string_view Encoding::KindCaption(std::uint32_t kind)
{
    switch (kind) {
    case kSingleByte: return u"ANSI";
    case kOem: return u"DOS";
    case kUtf8: return u"UTF-8";
    case kUtf16: return u"Unicode";
    default: return {};
    }
}

std::u16string_view Encoding::LineEndText(std::uint32_t lineEnd)
{
    switch (lineEnd) {
    case kCrLf: return u"\r\n";
    case kLf: return u"\n";
    case kCr: return u"\r";
    default: return {};
    }
}

}  // namespace velmark
