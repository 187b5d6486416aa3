#pragma once
// The encoding record: how a text is written (and which encoding a document declares). The
// settings hold one as `EncodingString`, each loaded document one, and every text the system
// writes goes out through one.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmark {

struct Encoding {
    enum Kind : std::uint32_t {
        kNone = 0,
        kSingleByte = 1,  // a Windows or ISO single-byte page ("ANSI")
        kOem = 2,         // an OEM or other page of the supported list ("DOS")
        kUtf8 = 3,        // UTF-7 or UTF-8
        kUtf16 = 4,       // "Unicode"
    };
    // `EndOfLine`.
    enum LineEnd : std::uint32_t {
        kNoLineEnd = 0,  // "None"
        kCrLf = 1,       // "DOS PC"
        kLf = 2,         // "UNIX"
        kCr = 3,         // "Mac"
    };
    static constexpr std::size_t kMaxNameLength = 23;
    // Code pages of kind 2, ascending.
    static constexpr std::uint32_t kOemPages[] = {437, 500, 720, 737, 775, 850, 852, 855, 857, 858,
                                                  860, 863, 866, 869, 932, 936, 949, 950, 1047, 1140};

    // As written into the XML declaration: no blanks or control characters, at most
    // kMaxNameLength units, letter case as given.
    std::u16string name = u"<none>";
    std::uint32_t codePage = 0;  // Windows code page number; 0 is the system's ANSI code page (UTF-8)
    std::uint32_t kind = kNone;
    std::uint32_t lineEnd = kCrLf;

    // The reset state: "<none>", code page 0, kind 0, line end 1.
    void Reset() { *this = Encoding(); }
    // The record used when none is given (settings files): ANSI code page, no line end.
    static Encoding FixedDefault();
    // A reset record with the encoding `text` names.
    static Encoding FromName(std::u16string_view text);

    // Fills name, code page and kind from an encoding name, keeping the line end. A text
    // that names no supported encoding resets the whole record (line end 1 included).
    // Recognised, without regard to case, by the first three letters and the digits (the
    // first four digits form A, all later ones B):
    //   UTF with A 7 or 8 (UTF-7, UTF-8), or 16 (1201 when "BE" follows from the sixth
    //   character on, else 1200); UNI without digits (1200); WIN with A 874 or 1250 to 1258;
    //   ISO with A 8859 and B 1 to 15 (28590 + B); LAT with A 1 to 9 (the ISO 8859 Latin
    //   alphabets: parts 1, 2, 3, 4, 9, 10, 13, 14, 15); any other name by A alone when A
    //   is one of kOemPages (IBM437, CP437).
    void ParseName(std::u16string_view text);

    bool IsNone() const { return kind == kNone; }

    // The names the options offer for a kind (1 to 4); empty for any other kind.
    static std::span<const std::u16string_view> OfferedNames(std::uint32_t kind);
    // "ANSI", "DOS", "UTF-8", "Unicode" for kinds 1 to 4; empty otherwise.
    static std::u16string_view KindCaption(std::uint32_t kind);
    // The characters of a line end: "\r\n", "\n", "\r", or nothing for mode 0 and unknown modes.
    static std::u16string_view LineEndText(std::uint32_t lineEnd);

    bool operator==(const Encoding&) const = default;
};

}  // namespace velmark
