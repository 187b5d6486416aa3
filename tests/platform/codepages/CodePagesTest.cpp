/*
 * Tests CodePages, which maps numeric code pages to named converters, encodes UTF-16 text to bytes
 * and decodes bytes back. Encode returns an EncodeResult: the bytes, a supported flag, and the
 * code points it could not map. Depending on the Unmappable mode, those code points are written as
 * hexadecimal character references or left out. Decode returns a DecodeResult: the text and a
 * count of invalid sequences turned into U+FFFD. The tests cover the page table, characters that
 * tell pages apart, one-way bytes, complete round trips over the BMP and over every byte, and the
 * incremental Encoder.
 */
#include "platform/CodePages.h"
#include "tests/platform/codepages/EncodingTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace velmark {
namespace {

using test::Hex;
using test::Units;

TEST(CodePages, TableNamesOneOpenableConverterPerPage)
{
    // seen catches a page listed twice, and previous checks ascending order. Page 0 is exempt from
    // the order check, and any positive page may follow it.
    std::set<std::uint32_t> seen;
    std::uint32_t previous = 0;
    for (const CodePages::Entry& entry : CodePages::Table()) {
        SCOPED_TRACE(entry.codePage);
        EXPECT_TRUE(seen.insert(entry.codePage).second);
        EXPECT_TRUE(entry.codePage == 0 || entry.codePage > previous);
        previous = entry.codePage;
        // Each entry's converter must be the name ConverterName returns. Encoding "A" must then
        // give bytes, which shows the converter actually opens.
        EXPECT_STREQ(CodePages::ConverterName(entry.codePage), entry.converter);
        const EncodeResult r = CodePages::Encode(entry.codePage, u"A");
        EXPECT_TRUE(r.supported);
        EXPECT_FALSE(r.bytes.empty());
    }
    // The table size is fixed at 49 pages, so adding or removing a page means changing this count
    // too.
    EXPECT_EQ(seen.size(), 49u);
}

TEST(CodePages, WindowsVariantsAreChosenNotTheShortAliases)
{
    struct Case {
        std::uint32_t codePage;
        const char* converter;
    };
    // Each number must map to this exact converter name and not to a shorter alias. Pages 0 and
    // 65001 share the UTF-8 converter.
    const Case cases[] = {
        {874, "windows-874-2000"},   {932, "ibm-943_P15A-2003"},  {936, "windows-936-2000"},
        {949, "windows-949-2000"},   {950, "windows-950-2000"},   {1252, "ibm-5348_P100-1997"},
        {1255, "ibm-9447_P100-2002"}, {0, "UTF-8"},               {65001, "UTF-8"},
        {65000, "UTF-7"},
    };
    for (const Case& c : cases) EXPECT_STREQ(CodePages::ConverterName(c.codePage), c.converter) << c.codePage;
}

TEST(CodePages, UnknownPagesAreRefused)
{
    // The list includes numbers next to supported pages, such as 1249, 1259 and 28602. For each
    // one, IsSupported must be false and ConverterName null. Encode must return unsupported with
    // no bytes, and Decode must also return unsupported.
    for (std::uint32_t page : {1u, 28602u, 1249u, 1259u, 54936u, 65002u, 20127u}) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(CodePages::IsSupported(page));
        EXPECT_EQ(CodePages::ConverterName(page), nullptr);
        const EncodeResult e = CodePages::Encode(page, u"text");
        EXPECT_FALSE(e.supported);
        EXPECT_TRUE(e.bytes.empty());
        EXPECT_FALSE(CodePages::Decode(page, "text").supported);
    }
}

// Characters and bytes that tell the Windows table of a page from its look-alikes; each
// holds in both directions.
TEST(CodePages, DistinguishingBytesRoundTrip)
{
    struct Case {
        const char* why;
        std::uint32_t codePage;
        std::u16string text;
        std::string bytes;
    };
    // Each row gives a text and its exact bytes. The loop checks that encoding gives those bytes
    // with nothing unmappable and that decoding gives the text back with nothing invalid, so a
    // look-alike table fails in at least one direction. For 1252, the euro and Y diaeresis must be
    // 80 and 9F, and those bytes must read back as the same two characters. The UTF-16 rows use
    // explicit lengths because their bytes contain NULs.
    const Case cases[] = {
        {"874 has the euro at 80 (TIS-620 has none)", 874, u"\u20AC\u0E01", "\x80\xA1"},
        {"874 keeps undefined bytes as C1 controls", 874, u"\u0081", "\x81"},
        {"1250", 1250, u"\u0160\u0155", "\x8A\xE0"},
        {"1251", 1251, u"\u0416\u0490", "\xC6\xA5"},
        {"1252 euro and Y diaeresis", 1252, u"\u20AC\u0178", "\x80\x9F"},
        {"1252 keeps its undefined bytes as C1 controls", 1252, u"\u0081\u008D\u008F\u0090\u009D",
         "\x81\x8D\x8F\x90\x9D"},
        {"1253", 1253, u"\u0386\u20AC", "\xA2\x80"},
        {"1254", 1254, u"\u011E\u015F", "\xD0\xFE"},
        {"1255", 1255, u"\u05D0\u20AA", "\xE0\xA4"},
        {"1256", 1256, u"\u0686\u06AF", "\x8D\x90"},
        {"1257", 1257, u"\u0104\u017C", "\xC0\xFD"},
        {"1258", 1258, u"\u0103\u20AB", "\xE3\xFE"},
        {"932 kanji", 932, u"\u65E5\u672C\u8A9E", "\x93\xFA\x96\x7B\x8C\xEA"},
        {"932 fullwidth tilde at 8160 (not the wave dash)", 932, u"\uFF5E", "\x81\x60"},
        {"932 parallel and fullwidth minus", 932, u"\u2225\uFF0D", "\x81\x61\x81\x7C"},
        {"932 halfwidth katakana is one byte", 932, u"\uFF71", "\xB1"},
        {"932 small roman numeral from the IBM rows", 932, u"\u2170", "\xFA\x40"},
        {"932 backslash and tilde stay ASCII", 932, u"\\~", "\x5C\x7E"},
        {"932 control codes stay in place", 932, u"\u001A\u001C\u007F", "\x1A\x1C\x7F"},
        {"932 single bytes 80, A0, FD to FF", 932, u"\u0080\uF8F0\uF8F1\uF8F2\uF8F3", "\x80\xA0\xFD\xFE\xFF"},
        {"936 euro at 80", 936, u"\u20AC\u4E2D\u6587", "\x80\xD6\xD0\xCE\xC4"},
        {"949 Hangul", 949, u"\uD55C\uAD6D\uC5B4", "\xC7\xD1\xB1\xB9\xBE\xEE"},
        {"949 Hangul outside KS X 1001 (unified code)", 949, u"\uAC02", "\x81\x41"},
        {"949 euro", 949, u"\u20AC", "\xA2\xE6"},
        {"950 euro at A3E1", 950, u"\u4E2D\u6587\u20AC", "\xA4\xA4\xA4\xE5\xA3\xE1"},
        {"950 box drawing extension", 950, u"\u2550", "\xF9\xF9"},
        {"950 keeps 80 as a C1 control", 950, u"\u0080", "\x80"},
        {"437 micro sign at E6, not mu", 437, u"\u00B5\u2591", "\xE6\xB0"},
        {"437 control codes stay in place", 437, u"\u001A\u001C\u007F", "\x1A\x1C\x7F"},
        {"720", 720, u"\u0627\u00E9\u0081", "\x9F\x82\x81"},
        {"737", 737, u"\u0391\u03C9", "\x80\xE0"},
        {"775", 775, u"\u0104\u201D", "\xB5\xA6"},
        {"850 dotless i at D5", 850, u"\u0131\u00D0", "\xD5\xD1"},
        {"852 not sign at AA", 852, u"\u0104\u00AC", "\xA4\xAA"},
        {"855", 855, u"\u0452\u0416", "\x80\xEA"},
        {"857", 857, u"\u0130\u015E", "\x98\x9E"},
        {"858 euro where 850 has dotless i", 858, u"\u20AC\u00D0", "\xD5\xD1"},
        {"860", 860, u"\u00E3\u00B5", "\x84\xE6"},
        {"863", 863, u"\u00C2\u00B6", "\x84\x86"},
        {"866", 866, u"\u0416\u2116", "\x86\xFC"},
        {"869 tonos at EF, middle dot at 88", 869, u"\u0384\u00B7\u0386", "\xEF\x88\x86"},
        {"500 brackets differ from 37", 500, u"A[!", "\xC1\x4A\x4F"},
        {"1047 line feed and next line", 1047, u"[\n\u0085", "\xAD\x25\x15"},
        {"1140 euro", 1140, u"\u20AC[a", "\x9F\xBA\x81"},
        {"ISO 8859-1 keeps C1", 28591, u"\u00FF\u0080", "\xFF\x80"},
        {"ISO 8859-2", 28592, u"\u0104\u02D8", "\xA1\xA2"},
        {"ISO 8859-3", 28593, u"\u0126\u0108", "\xA1\xC6"},
        {"ISO 8859-4", 28594, u"\u0138\u0112", "\xA2\xAA"},
        {"ISO 8859-5", 28595, u"\u0416\u2116", "\xB6\xF0"},
        {"ISO 8859-6", 28596, u"\u0627\u061F", "\xC7\xBF"},
        {"ISO 8859-7 with euro", 28597, u"\u20AC\u0386", "\xA4\xB6"},
        {"ISO 8859-8", 28598, u"\u05D0\u200E", "\xE0\xFD"},
        {"ISO 8859-9", 28599, u"\u011E\u0130", "\xD0\xDD"},
        {"ISO 8859-10", 28600, u"\u0138\u0104", "\xFF\xA1"},
        {"ISO 8859-11", 28601, u"\u0E01\u0E5B", "\xA1\xFB"},
        {"ISO 8859-13", 28603, u"\u201D\u0104", "\xA1\xC0"},
        {"ISO 8859-14", 28604, u"\u1E02\u0174", "\xA1\xD0"},
        {"ISO 8859-15", 28605, u"\u20AC\u0160", "\xA4\xA6"},
        {"UTF-7", 65000, u"A\u20AC", "A+IKw-"},
        {"UTF-8", 65001, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"ANSI is UTF-8", 0, u"\u00E9\U0001F600", "\xC3\xA9\xF0\x9F\x98\x80"},
        {"UTF-16LE", 1200, u"A\U0001F600", std::string("A\0\x3D\xD8\x00\xDE", 6)},
        {"UTF-16BE", 1201, u"A\U0001F600", std::string("\0A\xD8\x3D\xDE\x00", 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EncodeResult e = CodePages::Encode(c.codePage, c.text);
        // Bytes are compared as Hex strings, which shows as "D8 00 " for the bytes D8 and 00, so a
        // mismatch prints readable values.
        EXPECT_EQ(Hex(e.bytes), Hex(c.bytes));
        EXPECT_TRUE(e.unmappable.empty());
        const DecodeResult d = CodePages::Decode(c.codePage, c.bytes);
        EXPECT_EQ(Units(d.text), Units(c.text));
        EXPECT_EQ(d.invalid, 0u);
    }
}

TEST(CodePages, OneWayBytesReadAsTheirWindowsCharacter)
{
    struct Case {
        const char* why;
        std::uint32_t codePage;
        std::string bytes;
        std::u16string text;
    };
    // These bytes decode to a character whose own encoding is different bytes, so they are checked
    // in one direction only. In 932, a lead byte followed by 80 or A0 forms one whole character,
    // not a lead byte plus a single byte.
    const Case cases[] = {
        // The NEC-selected copy of the IBM rows reads as the same character, which is written
        // back in the IBM row (FA40), as Windows does.
        {"932 NEC-selected IBM row", 932, "\xEE\xEF", u"\u2170"},
        {"932 lead byte followed by 80 is one character", 932, "\x81\x80", u"\u00F7"},
        {"932 A0 as a trail byte", 932, "\x81\xA0", u"\u25A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DecodeResult d = CodePages::Decode(c.codePage, c.bytes);
        EXPECT_EQ(Units(d.text), Units(c.text));
        EXPECT_EQ(d.invalid, 0u);
    }
}

TEST(CodePages, UnmappableCharactersAreNeverLostSilently)
{
    struct Case {
        const char* why;
        std::uint32_t codePage;
        std::u16string text;
        std::string reference;  // Unmappable::Reference
        std::string omitted;    // Unmappable::Omit
        std::vector<char32_t> unmappable;
    };
    // Each row is encoded twice. Reference writes "&#x", the hex code point and ";" for each
    // unmappable character, and Omit drops it; both must report the same list. A surrogate pair
    // counts as one code point (1F600). A lone surrogate is reported as itself but written as a
    // reference to FFFD. The UTF-8 page writes it as replacement bytes in Reference mode and drops
    // it in Omit mode.
    const Case cases[] = {
        {"a supplementary character is one reference", 1252, u"a\U0001F600b", "a&#x1F600;b", "ab", {0x1F600}},
        {"no best fit: A macron does not become A", 1252, u"\u0100", "&#x100;", "", {0x100}},
        {"default ignorables are reported too", 1252, u"x\u200By\uFEFF", "x&#x200B;y&#xFEFF;", "xy", {0x200B, 0xFEFF}},
        {"932 has no wave dash of its own", 932, u"\u301C", "&#x301C;", "", {0x301C}},
        {"437 has mu only as the micro sign", 437, u"\u03BC\u00B5", "&#x3BC;\xE6", "\xE6", {0x3BC}},
        {"869 middle dot is 88, ano teleia is not", 869, u"\u0387", "&#x387;", "", {0x387}},
        {"949 has no Thai", 949, u"\u0E01\uD55C", "&#xE01;\xC7\xD1", "\xC7\xD1", {0x0E01}},
        {"932 private use that would read back as another character", 932, u"\uF86F", "&#xF86F;", "", {0xF86F}},
        {"a lone surrogate is no character", 1252, u"a\xD800", "a&#xFFFD;", "a", {0xD800}},
        {"UTF-8 writes a lone surrogate as U+FFFD", 65001, u"\xDC00z", "\xEF\xBF\xBDz", "z", {0xDC00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EncodeResult ref = CodePages::Encode(c.codePage, c.text, Unmappable::Reference);
        EXPECT_EQ(Hex(ref.bytes), Hex(c.reference));
        EXPECT_EQ(ref.unmappable, c.unmappable);
        const EncodeResult omit = CodePages::Encode(c.codePage, c.text, Unmappable::Omit);
        EXPECT_EQ(Hex(omit.bytes), Hex(c.omitted));
        EXPECT_EQ(omit.unmappable, c.unmappable);
    }
}

TEST(CodePages, ReferencesAreWrittenInThePagesOwnBytes)
{
    // EBCDIC has no ASCII: the reference is converted like any other text.
    const EncodeResult e = CodePages::Encode(1047, u"\U0001F600");
    // The default mode writes a reference. On an EBCDIC page the reference's characters are
    // converted like any other text, so the expected bytes come from encoding the reference string
    // itself.
    EXPECT_EQ(Hex(e.bytes), Hex(CodePages::Encode(1047, u"&#x1F600;").bytes));
    EXPECT_EQ(e.unmappable, std::vector<char32_t>{0x1F600});

    // UTF-16BE output writes a lone surrogate as its two bytes and reports nothing unmappable,
    // unlike the UTF-8 page above.
    const EncodeResult utf16 = CodePages::Encode(1201, u"\xD800");
    EXPECT_EQ(Hex(utf16.bytes), "D8 00 ") << "UTF-16 output takes every unit as it is";
    EXPECT_TRUE(utf16.unmappable.empty());
}

TEST(CodePages, InvalidInputBecomesReplacementAndIsCounted)
{
    struct Case {
        const char* why;
        std::uint32_t codePage;
        std::string bytes;
        std::u16string text;
        std::size_t invalid;
    };
    // Invalid input is counted per bad sequence. Each byte of a UTF-8 encoded surrogate counts,
    // giving 3. A 932 lead byte at the end, or before 1A, counts once, and the 1A that follows is
    // kept as its own character. An odd last UTF-16 byte counts once. A lone surrogate in UTF-16
    // input is kept as a unit and not counted.
    const Case cases[] = {
        {"UTF-8 stray byte", 65001, "a\xFF" "b", u"a\uFFFDb", 1},
        {"UTF-8 encoded surrogate", 0, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},
        {"932 lead byte at the end", 932, "a\x81", u"a\uFFFD", 1},
        {"932 lead byte before an override byte", 932, "\x81\x1A", u"\uFFFD\u001A", 1},
        {"949 unassigned double byte", 949, "\xC9\x20", u"\uFFFD ", 1},
        {"UTF-16 odd last byte", 1200, std::string("A\0B", 3), u"A\uFFFD", 1},
        {"UTF-16 keeps a lone surrogate", 1200, std::string("\x00\xD8", 2), u"\xD800", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const DecodeResult d = CodePages::Decode(c.codePage, c.bytes);
        EXPECT_EQ(Units(d.text), Units(c.text));
        EXPECT_EQ(d.invalid, c.invalid);
    }
}

// Whatever any page writes reads back as the character it was written for: the one
// property a document that is written and loaded again depends on.
TEST(CodePages, EveryWrittenCharacterReadsBackTheSame)
{
    // For each page except UTF-7, every BMP code point outside the surrogate range is appended one
    // at a time in Omit mode. Append returns the number of unmappable characters in that call, so
    // 0 means the code point was written, and it joins the expected text.
    for (const CodePages::Entry& entry : CodePages::Table()) {
        if (entry.codePage == CodePages::kUtf7) continue;  // stateful: checked below
        SCOPED_TRACE(entry.converter);
        CodePages::Encoder encoder(entry.codePage);
        std::string bytes;
        std::u16string written;
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            const char16_t unit = static_cast<char16_t>(cp);
            if (encoder.Append(std::u16string_view(&unit, 1), bytes, Unmappable::Omit) == 0) written += unit;
        }
        // Decoding all the bytes at once must give the written characters in order with nothing
        // invalid. A size mismatch stops the page there, because positions would no longer line
        // up.
        const DecodeResult back = CodePages::Decode(entry.codePage, bytes);
        EXPECT_EQ(back.invalid, 0u);
        ASSERT_EQ(back.text.size(), written.size());
        // ADD_FAILURE keeps the loop going, so every mismatched character of a page is listed, not
        // just the first one.
        for (std::size_t i = 0; i < written.size(); ++i)
            if (back.text[i] != written[i]) ADD_FAILURE() << "U+" << Units(written.substr(i, 1)) << "reads back as " << Units(back.text.substr(i, 1));
    }
}

TEST(CodePages, Utf7RoundTripsEveryKindOfRun)
{
    // The text mixes plain ASCII, markup, "~\\+", accented and CJK characters, a supplementary
    // character and a run that ends just before "+end". This makes encoded sections open and close
    // at different points.
    const std::u16string text = u"plain <a b=\"c\"> ~\\+ \u20AC\u00E9 \U0001F600 mixed\u4E2D+end\u00E9";
    const EncodeResult e = CodePages::Encode(CodePages::kUtf7, text);
    EXPECT_TRUE(e.unmappable.empty());
    EXPECT_EQ(e.bytes.substr(0, 12), "plain <a b=\"") << "markup characters are written directly";
    // The whole text is compared after decoding. The round trip is the property that matters,
    // since UTF-7 can write the same character in more than one way.
    EXPECT_EQ(CodePages::Decode(CodePages::kUtf7, e.bytes).text, text);
}

TEST(CodePages, EveryByteOfASingleBytePageReadsAndWritesBack)
{
    struct Case {
        std::uint32_t codePage;
        std::string undefined;  // bytes the page gives no character
    };
    // undefined lists the bytes a page gives no character. Each other byte must decode to exactly
    // one unit and encode back to itself, and each undefined byte must count as one invalid
    // sequence. When the list is empty, the last check decodes empty input and expects 0.
    const Case cases[] = {
        {437, ""},  {500, ""},  {720, ""},  {737, ""},  {775, ""},  {850, ""},  {852, ""},
        {855, ""},  {857, "\xD5\xE7\xF2"},  {858, ""},  {860, ""},  {863, ""},  {866, ""},  {869, "\x80\x81\x82\x83\x84\x85\x87\x93\x94"},
        {874, ""},  {1047, ""}, {1140, ""}, {1250, ""}, {1251, ""}, {1252, ""},
        {1253, "\xD2\xFF"}, {1254, ""}, {1255, "\xCA\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xFB\xFC\xFF"},
        {1256, ""}, {1257, "\xA1\xA5"}, {1258, ""}, {28591, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        std::string defined;
        // defined is built in byte order from 0 to 255, skipping the undefined bytes, so the
        // encoded result can be compared with it directly.
        for (int b = 0; b < 256; ++b)
            if (c.undefined.find(static_cast<char>(b)) == std::string::npos) defined += static_cast<char>(b);
        const DecodeResult d = CodePages::Decode(c.codePage, defined);
        EXPECT_EQ(d.invalid, 0u);
        // One unit per byte shows that every defined byte is a whole character on its own.
        ASSERT_EQ(d.text.size(), defined.size());
        const EncodeResult e = CodePages::Encode(c.codePage, d.text);
        EXPECT_TRUE(e.unmappable.empty());
        EXPECT_EQ(Hex(e.bytes), Hex(defined));
        EXPECT_EQ(CodePages::Decode(c.codePage, c.undefined).invalid, c.undefined.size());
    }
}

TEST(CodePages, PrivateUseCharactersThatRoundTripAreWritten)
{
    struct Case {
        const char* why;
        std::uint32_t codePage;
        std::u16string text;
    };
    // A private-use character must be written when the page maps it and it reads back the same.
    // UTF-7 holds any character, including a supplementary one. 936 and 950 have user-defined
    // areas, and 874 maps its otherwise undefined bytes to private use. In contrast, 932's F86F
    // above is reported as unmappable.
    const Case cases[] = {
        {"UTF-7 holds every character", CodePages::kUtf7, u"\uE000\uF8FF\U000F0000"},
        {"936 user-defined area", 936, u"\uE000"},
        {"950 user-defined area", 950, u"\uEEB8"},
        {"874 undefined bytes are private use", 874, u"\uF8C1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const EncodeResult e = CodePages::Encode(c.codePage, c.text);
        EXPECT_TRUE(e.unmappable.empty());
        EXPECT_EQ(Units(CodePages::Decode(c.codePage, e.bytes).text), Units(c.text));
    }
}

TEST(CodePages, EncoderCountsEachCallOnItsOwn)
{
    // One Encoder is used for several calls. out and the unmappable list grow across calls, while
    // each return value counts only that call's unmappable characters.
    CodePages::Encoder encoder(1252);
    std::string out;
    std::vector<char32_t> unmappable;
    // Two CJK characters that 1252 lacks give a return of 2, two references and two list entries.
    EXPECT_EQ(encoder.Append(u"\u4E2D\u6587", out, Unmappable::Reference, &unmappable), 2u);
    // Mappable text returns 0 even though the list already holds two entries, so the return value
    // is not a running total.
    EXPECT_EQ(encoder.Append(u"ok", out, Unmappable::Reference, &unmappable), 0u);
    EXPECT_EQ(out, "&#x4E2D;&#x6587;ok");
    EXPECT_EQ(unmappable.size(), 2u);
}

}  // namespace
}  // namespace velmark
