#include "platform/CodePages.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>

namespace velmark {

namespace {

enum class ByteOrder { LittleEndian, BigEndian };  // of UTF-16 code units

// The converter names were checked byte for byte against the Windows tables: the "-2000"
// tables and ibm-943_P15A-2003 were taken from Windows itself, the ibm-53xx and ibm-944x
// tables are the Windows 125x pages with the euro sign.
constexpr std::array<CodePages::Entry, 49> kTable{{
    {0, "UTF-8"},
    {437, "ibm-437_P100-1995"},
    {500, "ibm-500_P100-1995"},
    {720, "ibm-720_P100-1997"},
    {737, "ibm-737_P100-1997"},
    {775, "ibm-775_P100-1996"},
    {850, "ibm-850_P100-1995"},
    {852, "ibm-852_P100-1995"},
    {855, "ibm-855_P100-1995"},
    {857, "ibm-857_P100-1995"},
    {858, "ibm-858_P100-1997"},
    {860, "ibm-860_P100-1995"},
    {863, "ibm-863_P100-1995"},
    {866, "ibm-866_P100-1995"},
    {869, "ibm-869_P100-1995"},
    {874, "windows-874-2000"},
    {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1047, "ibm-1047_P100-1995"},
    {1140, "ibm-1140_P100-1997"},
    {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
    {1250, "ibm-5346_P100-1998"},
    {1251, "ibm-5347_P100-1998"},
    {1252, "ibm-5348_P100-1997"},
    {1253, "ibm-5349_P100-1998"},
    {1254, "ibm-5350_P100-1998"},
    {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"},
    {1257, "ibm-9449_P100-2002"},
    {1258, "ibm-5354_P100-1998"},
    {28591, "ISO-8859-1"},
    {28592, "ibm-912_P100-1995"},
    {28593, "ibm-913_P100-2000"},
    {28594, "ibm-914_P100-1995"},
    {28595, "ibm-915_P100-1995"},
    {28596, "ibm-1089_P100-1995"},
    {28597, "ibm-9005_X110-2007"},
    {28598, "ibm-5012_P100-1999"},
    {28599, "ibm-920_P100-1995"},
    {28600, "iso-8859_10-1998"},
    {28601, "iso-8859_11-2001"},
    {28603, "ibm-921_P100-1995"},
    {28604, "iso-8859_14-1998"},
    {28605, "ibm-923_P100-1998"},
    {65000, "UTF-7"},
    {65001, "UTF-8"},
}};

// A single byte whose Windows mapping differs from the converter's table; it holds in both
// directions and replaces whatever the table says about the byte.
struct Override {
    std::uint32_t codePage;
    unsigned char byte;
    char16_t unit;
};

// The DOS tables of the converter library swap the control codes 1A, 1C and 7F; Windows
// keeps every byte below 80 as the ASCII code of the same value.
#define VELMARK_DOS_CONTROLS(page) {page, 0x1A, 0x1A}, {page, 0x1C, 0x1C}, {page, 0x7F, 0x7F}

constexpr Override kOverrides[] = {
    VELMARK_DOS_CONTROLS(437), {437, 0xE6, 0x00B5},
    VELMARK_DOS_CONTROLS(720), {720, 0x80, 0x0080}, {720, 0x81, 0x0081}, {720, 0x84, 0x0084},
    {720, 0x86, 0x0086}, {720, 0x8D, 0x008D}, {720, 0x8E, 0x008E}, {720, 0x8F, 0x008F},
    {720, 0x90, 0x0090},
    VELMARK_DOS_CONTROLS(737),
    VELMARK_DOS_CONTROLS(775),
    VELMARK_DOS_CONTROLS(850),
    VELMARK_DOS_CONTROLS(852), {852, 0xAA, 0x00AC},
    VELMARK_DOS_CONTROLS(855),
    VELMARK_DOS_CONTROLS(857),
    VELMARK_DOS_CONTROLS(858),
    VELMARK_DOS_CONTROLS(860), {860, 0xE6, 0x00B5},
    VELMARK_DOS_CONTROLS(863), {863, 0xE6, 0x00B5},
    VELMARK_DOS_CONTROLS(866),
    VELMARK_DOS_CONTROLS(869), {869, 0x88, 0x00B7}, {869, 0xEF, 0x0384},
    // None of these bytes leads a double-byte character of 932, so a byte of the input that
    // starts a character and is listed here always stands alone.
    VELMARK_DOS_CONTROLS(932), {932, 0x80, 0x0080}, {932, 0xA0, 0xF8F0}, {932, 0xFD, 0xF8F1},
    {932, 0xFE, 0xF8F2}, {932, 0xFF, 0xF8F3},
};

#undef VELMARK_DOS_CONTROLS

std::vector<Override> OverridesOf(std::uint32_t codePage)
{
    std::vector<Override> found;
    for (const Override& o : kOverrides)
        if (o.codePage == codePage) found.push_back(o);
    return found;
}

const Override* FindByte(const std::vector<Override>& overrides, unsigned char byte)
{
    for (const Override& o : overrides)
        if (o.byte == byte) return &o;
    return nullptr;
}

enum class Route { Unsupported, Utf16LE, Utf16BE, Utf8, Library };

Route RouteOf(std::uint32_t codePage)
{
    switch (codePage) {
    case CodePages::kUtf16LE: return Route::Utf16LE;
    case CodePages::kUtf16BE: return Route::Utf16BE;
    case CodePages::kAnsi:
    case CodePages::kUtf8: return Route::Utf8;
    default: return CodePages::ConverterName(codePage) ? Route::Library : Route::Unsupported;
    }
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenConverter(const char* name)
{
    UErrorCode error = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name, &error));
    if (U_FAILURE(error)) return nullptr;
    // Fallbacks are one-way mappings: what they write would read back as another character.
    ucnv_setFallback(converter.get(), false);
    return converter;
}

void AppendHex(std::u16string& out, char32_t value)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t digits[8];
    int count = 0;
    do {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

// The replacement text for a character the page cannot hold; empty when it is left out.
std::u16string Replacement(char32_t codePoint, Unmappable how)
{
    if (how == Unmappable::Omit) return {};
    std::u16string reference = u"&#x";
    AppendHex(reference, U_IS_SURROGATE(codePoint) ? 0xFFFD : codePoint);
    reference += u';';
    return reference;
}

struct FromUnicodeContext {
    Unmappable how = Unmappable::Reference;
    std::vector<char32_t>* unmappable = nullptr;
    std::size_t count = 0;

    void Note(char32_t codePoint)
    {
        ++count;
        if (unmappable) unmappable->push_back(codePoint);
    }
};

// Unlike the library's own callbacks, this one also reports the "default ignorable"
// characters (U+200B, U+FEFF, ...), which those drop without a word.
void OnUnmappable(const void* context, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                  UChar32 codePoint, UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) return;  // reset, close or clone: nothing to convert
    auto* state = static_cast<FromUnicodeContext*>(const_cast<void*>(context));
    *error = U_ZERO_ERROR;
    state->Note(static_cast<char32_t>(codePoint));
    const std::u16string text = Replacement(static_cast<char32_t>(codePoint), state->how);
    const UChar* source = text.data();
    if (!text.empty()) ucnv_cbFromUWriteUChars(args, &source, source + text.size(), 0, error);
}

struct ToUnicodeContext {
    const std::vector<Override>* overrides = nullptr;
    std::size_t invalid = 0;
};

void OnInvalidBytes(const void* context, UConverterToUnicodeArgs* args, const char* bytes,
                    int32_t length, UConverterCallbackReason reason, UErrorCode* error)
{
    if (reason > UCNV_IRREGULAR) return;
    auto* state = static_cast<ToUnicodeContext*>(const_cast<void*>(context));
    *error = U_ZERO_ERROR;
    UChar unit = 0xFFFD;
    const Override* known =
        length == 1 ? FindByte(*state->overrides, static_cast<unsigned char>(bytes[0])) : nullptr;
    if (known)
        unit = known->unit;
    else
        ++state->invalid;
    ucnv_cbToUWriteUChars(args, &unit, 1, 0, error);
}

// What the converter's own table reads from one byte, without the overrides. Uses the
// reading half of an encoder's converter, which the encoder itself never needs.
std::u16string TableReading(UConverter* converter, unsigned char byte)
{
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    UChar units[4];
    const char input = static_cast<char>(byte);
    const int32_t length = ucnv_toUChars(converter, units, 4, &input, 1, &error);
    return U_SUCCESS(error) ? std::u16string(units, units + length) : std::u16string();
}

void AppendUtf16(std::string& out, std::u16string_view text, ByteOrder order)
{
    const bool bigEndian = order == ByteOrder::BigEndian;
    const std::size_t start = out.size();
    out.resize(start + 2 * text.size());
    char* target = out.data() + start;
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        *target++ = bigEndian ? high : low;
        *target++ = bigEndian ? low : high;
    }
}

}  // namespace

std::span<const CodePages::Entry> CodePages::Table()
{
    return kTable;
}

const char* CodePages::ConverterName(std::uint32_t codePage)
{
    const auto found = std::lower_bound(kTable.begin(), kTable.end(), codePage,
                                        [](const Entry& e, std::uint32_t page) { return e.codePage < page; });
    return found != kTable.end() && found->codePage == codePage ? found->converter : nullptr;
}

bool CodePages::IsSupported(std::uint32_t codePage)
{
    return ConverterName(codePage) != nullptr;
}

struct CodePages::Encoder::State {
    Route route = Route::Unsupported;
    ConverterPtr converter;
    FromUnicodeContext context;
    std::vector<Override> overrides;
    // Units whose mapping the overrides settle: each override's own unit, and what the
    // converter's table would read from an overridden byte (no longer written as that byte).
    std::vector<char16_t> settled;
    // The characters the converter writes as bytes that read back as themselves; built when
    // the first private-use character comes (see NeedsCare).
    USet* roundTrip = nullptr;

    ~State() { uset_close(roundTrip); }
    bool IsSettled(char16_t unit) const
    {
        return std::find(settled.begin(), settled.end(), unit) != settled.end();
    }
    // The converter always takes its fallbacks for private-use characters, which read back
    // as other characters (U+F86F as U+2116 in 932): those are checked one by one.
    bool NeedsCare(char16_t unit) const
    {
        return (unit >= 0xE000 && unit <= 0xF8FF) || (unit >= 0xDB80 && unit <= 0xDBFF) || IsSettled(unit);
    }
    bool RoundTrips(char32_t codePoint);
    void Convert(std::u16string_view text, std::string& out);
    // Writes the character at text[i] that needs care; returns its length in units.
    std::size_t AppendWithCare(std::u16string_view text, std::size_t i, std::string& out);
    void AppendUnmappable(char32_t codePoint, std::string& out);
    void AppendUtf8Text(std::u16string_view text, std::string& out);
};

CodePages::Encoder::Encoder(std::uint32_t codePage) : m_codePage(codePage), m_state(std::make_unique<State>())
{
    State& s = *m_state;
    s.route = RouteOf(codePage);
    if (s.route != Route::Library) return;
    s.converter = OpenConverter(ConverterName(codePage));
    if (!s.converter) {
        s.route = Route::Unsupported;
        return;
    }
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setFromUCallBack(s.converter.get(), OnUnmappable, &s.context, nullptr, nullptr, &error);
    s.overrides = OverridesOf(codePage);
    for (const Override& o : s.overrides) s.settled.push_back(o.unit);
    for (const Override& o : s.overrides) {
        const std::u16string table = TableReading(s.converter.get(), o.byte);
        if (table.size() == 1 && !s.IsSettled(table[0])) s.settled.push_back(table[0]);
    }
}

CodePages::Encoder::~Encoder() = default;

bool CodePages::Encoder::Supported() const
{
    return m_state->route != Route::Unsupported;
}

bool CodePages::Encoder::IsUtf8() const
{
    return m_state->route == Route::Utf8;
}

std::size_t CodePages::Encoder::Append(std::u16string_view text, std::string& out, Unmappable how,
                                       std::vector<char32_t>* unmappable)
{
    State& s = *m_state;
    s.context = FromUnicodeContext{how, unmappable, 0};
    switch (s.route) {
    case Route::Unsupported: break;
    case Route::Utf16LE: AppendUtf16(out, text, ByteOrder::LittleEndian); break;
    case Route::Utf16BE: AppendUtf16(out, text, ByteOrder::BigEndian); break;
    case Route::Utf8: s.AppendUtf8Text(text, out); break;
    case Route::Library: {
        std::size_t start = 0;
        std::size_t i = 0;
        while (i < text.size()) {
            if (!s.NeedsCare(text[i])) {
                ++i;
                continue;
            }
            s.Convert(text.substr(start, i - start), out);
            i += s.AppendWithCare(text, i, out);
            start = i;
        }
        s.Convert(text.substr(start), out);
        break;
    }
    }
    return s.context.count;
}

bool CodePages::Encoder::State::RoundTrips(char32_t codePoint)
{
    if (!roundTrip) {
        UErrorCode error = U_ZERO_ERROR;
        roundTrip = uset_openEmpty();
        ucnv_getUnicodeSet(converter.get(), roundTrip, UCNV_ROUNDTRIP_SET, &error);
    }
    return uset_contains(roundTrip, static_cast<UChar32>(codePoint));
}

std::size_t CodePages::Encoder::State::AppendWithCare(std::u16string_view text, std::size_t i, std::string& out)
{
    const char16_t unit = text[i];
    for (const Override& o : overrides) {
        if (o.unit == unit) {
            out += static_cast<char>(o.byte);
            return 1;
        }
    }
    std::size_t next = i;
    char32_t codePoint;
    U16_NEXT(text.data(), next, text.size(), codePoint);
    const std::size_t length = next - i;
    if (IsSettled(unit) || !RoundTrips(codePoint))
        AppendUnmappable(codePoint, out);
    else
        Convert(text.substr(i, length), out);
    return length;
}

void CodePages::Encoder::State::Convert(std::u16string_view text, std::string& out)
{
    if (text.empty()) return;
    UConverter* cnv = converter.get();
    ucnv_resetFromUnicode(cnv);
    const UChar* source = text.data();
    const UChar* const end = source + text.size();
    std::size_t used = out.size();
    out.resize(used + text.size() * ucnv_getMaxCharSize(cnv) + 16);
    for (;;) {
        UErrorCode error = U_ZERO_ERROR;
        char* target = out.data() + used;
        ucnv_fromUnicode(cnv, &target, out.data() + out.size(), &source, end, nullptr, true, &error);
        used = static_cast<std::size_t>(target - out.data());
        if (error != U_BUFFER_OVERFLOW_ERROR) break;
        out.resize(out.size() * 2);
    }
    out.resize(used);
    // The callback settles every unmappable character, so the converter stops early only on
    // an internal failure; whatever it left is reported rather than dropped unseen.
    while (source < end) {
        char32_t cp;
        std::size_t i = 0;
        const std::size_t left = static_cast<std::size_t>(end - source);
        U16_NEXT(source, i, left, cp);
        context.Note(cp);
        source += i;
    }
}

void CodePages::Encoder::State::AppendUnmappable(char32_t codePoint, std::string& out)
{
    context.Note(codePoint);
    Convert(Replacement(codePoint, context.how), out);
}

void CodePages::Encoder::State::AppendUtf8Text(std::u16string_view text, std::string& out)
{
    // Plain ASCII, the most common text by far, is copied unit by unit.
    std::size_t used = out.size();
    out.resize(used + text.size());
    char* target = out.data() + used;
    std::size_t i = 0;
    for (; i < text.size() && text[i] < 0x80; ++i) target[i] = static_cast<char>(text[i]);
    if (i == text.size()) return;
    // Each unit left takes at most three bytes (a surrogate pair four for its two units).
    used += i;
    out.resize(used + 3 * (text.size() - i));
    target = out.data();
    while (i < text.size()) {
        char32_t cp;
        U16_NEXT(text.data(), i, text.size(), cp);
        if (U_IS_SURROGATE(cp)) {
            context.Note(cp);
            if (context.how != Unmappable::Reference) continue;
            cp = 0xFFFD;
        }
        U8_APPEND_UNSAFE(target, used, cp);
    }
    out.resize(used);
}

EncodeResult CodePages::Encode(std::uint32_t codePage, std::u16string_view text, Unmappable how)
{
    EncodeResult result;
    Encoder encoder(codePage);
    result.supported = encoder.Supported();
    encoder.Append(text, result.bytes, how, &result.unmappable);
    return result;
}

namespace {

void DecodeUtf16(std::string_view bytes, ByteOrder order, DecodeResult& result)
{
    const bool bigEndian = order == ByteOrder::BigEndian;
    result.text.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        result.text += static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    if (bytes.size() % 2 != 0) {
        result.text += u'\xFFFD';
        ++result.invalid;
    }
}

// Puts the Windows reading of each overridden single byte over the converter's.
void ApplyOverrides(std::string_view bytes, const std::vector<Override>& overrides,
                    const std::vector<int32_t>& offsets, std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int32_t at = offsets[i];
        if (at < 0) continue;
        const Override* known = FindByte(overrides, static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]));
        if (known) text[i] = known->unit;
    }
}

void DecodeWithLibrary(std::uint32_t codePage, std::string_view bytes, DecodeResult& result)
{
    ConverterPtr converter = OpenConverter(CodePages::ConverterName(codePage));
    if (!converter) {
        result.supported = false;
        return;
    }
    const std::vector<Override> overrides = OverridesOf(codePage);
    ToUnicodeContext context{&overrides, 0};
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.get(), OnInvalidBytes, &context, nullptr, nullptr, &error);

    std::u16string& text = result.text;
    std::vector<int32_t> offsets;
    const bool track = !overrides.empty();
    const char* source = bytes.data();
    const char* const end = source + bytes.size();
    std::size_t used = 0;
    // One unit per byte is enough for every page with overrides, so their offsets never pass
    // through the converter's overflow buffer (which gives none).
    text.resize(bytes.size() + 16);
    for (;;) {
        if (track) offsets.resize(text.size(), -1);
        const std::size_t consumed = static_cast<std::size_t>(source - bytes.data());
        const std::size_t before = used;
        UChar* target = text.data() + used;
        error = U_ZERO_ERROR;
        ucnv_toUnicode(converter.get(), &target, text.data() + text.size(), &source, end,
                       track ? offsets.data() + used : nullptr, true, &error);
        used = static_cast<std::size_t>(target - text.data());
        // Offsets count from where this call started reading.
        for (std::size_t i = before; track && i < used; ++i)
            if (offsets[i] >= 0) offsets[i] += static_cast<int32_t>(consumed);
        if (error != U_BUFFER_OVERFLOW_ERROR) break;
        text.resize(text.size() * 2);
    }
    text.resize(used);
    if (track) ApplyOverrides(bytes, overrides, offsets, text);
    result.invalid = context.invalid;
    if (source < end) {
        // Only an internal failure of the converter stops it early.
        text += u'\xFFFD';
        ++result.invalid;
    }
}

}  // namespace

DecodeResult CodePages::Decode(std::uint32_t codePage, std::string_view bytes)
{
    DecodeResult result;
    switch (RouteOf(codePage)) {
    case Route::Unsupported: result.supported = false; break;
    case Route::Utf16LE: DecodeUtf16(bytes, ByteOrder::LittleEndian, result); break;
    case Route::Utf16BE: DecodeUtf16(bytes, ByteOrder::BigEndian, result); break;
    case Route::Utf8:
    case Route::Library: DecodeWithLibrary(codePage, bytes, result); break;
    }
    return result;
}

}  // namespace velmark
