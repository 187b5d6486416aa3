#pragma once
// Conversion between UTF-16 text and the bytes of the Windows code pages the system reads and
// writes. Every code page number has exactly one converter, chosen for the Windows mapping of
// that page (the short aliases of the converter library, such as "cp949", name other tables).
// Where the library's table still differs from Windows (the control codes 1A, 1C and 7F of the
// DOS pages and of 932, a few symbols of 437, 720, 852, 860, 863, 869, and the single bytes 80,
// A0, FD to FF of 932) the Windows mapping is applied on top of it, in both directions.
//
// Only round-trip mappings are used: a character is written only as bytes that read back as
// that same character. There is no "best fit" (U+0100 never becomes "A").
//
// Code page 0, the system's ANSI code page, is UTF-8 here. 1200 and 1201 (UTF-16 little- and
// big-endian) and UTF-8 are converted directly; 65000 is UTF-7.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmark {

// What a conversion does with a character that the code page cannot hold.
enum class Unmappable {
    // Written as the hexadecimal character reference "&#x1F600;" (one reference for a whole
    // supplementary character, never for its halves); a lone surrogate, which is no character,
    // is written as U+FFFD (or "&#xFFFD;" where the page lacks it).
    Reference,
    // Left out.
    Omit,
};

struct EncodeResult {
    std::string bytes;
    // Each character the code page could not hold, in text order (a lone surrogate as itself).
    std::vector<char32_t> unmappable;
    // False when the code page has no converter; `bytes` is then empty.
    bool supported = true;
};

struct DecodeResult {
    std::u16string text;
    // Byte sequences that name no character of the code page; each became U+FFFD.
    std::size_t invalid = 0;
    // False when the code page has no converter; `text` is then empty.
    bool supported = true;
};

class CodePages {
public:
    static constexpr std::uint32_t kAnsi = 0;
    static constexpr std::uint32_t kUtf16LE = 1200;
    static constexpr std::uint32_t kUtf16BE = 1201;
    static constexpr std::uint32_t kUtf7 = 65000;
    static constexpr std::uint32_t kUtf8 = 65001;

    struct Entry {
        std::uint32_t codePage;
        const char* converter;  // exact converter name of the ICU library
    };

    // Every supported code page, in ascending order of number.
    static std::span<const Entry> Table();
    // The converter name of `codePage`, or null when the page is not supported.
    static const char* ConverterName(std::uint32_t codePage);
    static bool IsSupported(std::uint32_t codePage);

    static EncodeResult Encode(std::uint32_t codePage, std::u16string_view text,
                               Unmappable how = Unmappable::Reference);
    // UTF-16 input bytes are taken as they are (an odd last byte is invalid); other pages
    // replace each invalid or unassigned sequence with U+FFFD.
    static DecodeResult Decode(std::uint32_t codePage, std::string_view bytes);

    // Converts many texts to one code page, keeping its converter open between calls: the
    // text writer holds one. Not to be shared between threads.
    class Encoder {
    public:
        explicit Encoder(std::uint32_t codePage);
        ~Encoder();
        Encoder(const Encoder&) = delete;
        Encoder& operator=(const Encoder&) = delete;

        std::uint32_t CodePage() const { return m_codePage; }
        bool Supported() const;
        // The page is UTF-8 (ANSI included): plain ASCII units are their own bytes.
        bool IsUtf8() const;

        // Appends the bytes of `text` to `out`. Each character the page cannot hold is
        // treated as `how` says and, when `unmappable` is given, appended to it. Returns the
        // number of such characters. Every call is complete in itself (a UTF-7 run is closed).
        std::size_t Append(std::u16string_view text, std::string& out, Unmappable how,
                           std::vector<char32_t>* unmappable = nullptr);

    private:
        struct State;
        std::uint32_t m_codePage;
        std::unique_ptr<State> m_state;
    };
};

}  // namespace velmark
