/*
 * Checks the Encoding record: how ParseName turns free-form text into a kept name, code page, kind
 * and line-end change, that every offered name parses back to its own kind with a supported
 * converter, that each OEM page has a converter, and what Reset and FixedDefault leave in a
 * record. The name table starts each case from a record whose line end is kLf, so a reset shows up
 * as kCrLf.
 */
#include "platform/CodePages.h"
#include "platform/Encoding.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

// Copies each UTF-16 unit into one char and drops its high byte, so gtest can print the names in
// failures; this is only readable for the ASCII names these tests use.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

TEST(Encoding, NameParser)
{
    struct Case {
        const char* why;
        std::u16string text;
        // The kept name has its blanks dropped, keeps the original case and is cut to 23
        // characters.
        std::u16string name;  // "<none>" when nothing supported is named
        std::uint32_t codePage;
        // In the table, kind 1 goes with ISO, LATIN and Windows names, 2 with IBM and CP numbers,
        // 3 with UTF-8 and UTF-7, 4 with UTF-16 and Unicode, and 0 with anything unsupported.
        std::uint32_t kind;
    };
    // Example from the table: "ISO 8859 13" loses its blanks, keeps "ISO885913" and takes page
    // 28603 from the digits after 8859. A 32-character text keeps only its first 23 characters but
    // is still parsed as IBM437.
    const Case cases[] = {
        {"lower case big-endian", u"utf-16be", u"utf-16be", 1201, 4},
        {"no hyphen", u"UTF16BE", u"UTF16BE", 1201, 4},
        {"blank inside is dropped", u"UTF-16 BE", u"UTF-16BE", 1201, 4},
        {"BE anywhere from the sixth character", u"UTF-16xBe", u"UTF-16xBe", 1201, 4},
        {"UTF-16 is little-endian", u"UTF-16", u"UTF-16", 1200, 4},
        {"UTF-16LE", u"UTF-16LE", u"UTF-16LE", 1200, 4},
        {"UTF-32 is not supported", u"UTF-32", u"<none>", 0, 0},
        {"UTF-8", u"UTF-8", u"UTF-8", 65001, 3},
        {"utf8", u"utf8", u"utf8", 65001, 3},
        {"UTF-7", u"UTF-7", u"UTF-7", 65000, 3},
        {"Unicode without digits", u"Unicode", u"Unicode", 1200, 4},
        {"UNI with digits names nothing", u"UNICODE-1-1", u"<none>", 0, 0},
        {"ISO-8859-15", u"ISO-8859-15", u"ISO-8859-15", 28605, 1},
        {"ISO-8859-1", u"iso-8859-1", u"iso-8859-1", 28591, 1},
        {"ISO part from all later digits", u"ISO 8859 13", u"ISO885913", 28603, 1},
        {"ISO-8859-16 is beyond the range", u"ISO-8859-16", u"<none>", 0, 0},
        {"ISO-8859-12 was never published", u"ISO-8859-12", u"<none>", 0, 0},
        {"LATIN5 is ISO 8859-9", u"LATIN5", u"LATIN5", 28599, 1},
        {"LATIN6 is ISO 8859-10", u"latin6", u"latin6", 28600, 1},
        {"LATIN9 is ISO 8859-15", u"Latin9", u"Latin9", 28605, 1},
        {"LATIN0 names nothing", u"LATIN0", u"<none>", 0, 0},
        {"Windows-874", u"Windows-874", u"Windows-874", 874, 1},
        {"Windows-1252", u"windows-1252", u"windows-1252", 1252, 1},
        {"Windows-1259 names nothing", u"Windows-1259", u"<none>", 0, 0},
        {"Windows-932 is not a WIN page", u"Windows-932", u"<none>", 0, 0},
        {"IBM437", u"IBM437", u"IBM437", 437, 2},
        {"CP437", u"CP437", u"CP437", 437, 2},
        {"CP932", u"cp932", u"cp932", 932, 2},
        {"IBM1140", u"IBM1140", u"IBM1140", 1140, 2},
        {"a number outside the list", u"CP1252", u"<none>", 0, 0},
        {"US-ASCII", u"US-ASCII", u"<none>", 0, 0},
        {"Shift_JIS has no number", u"Shift_JIS", u"<none>", 0, 0},
        {"the reset name itself", u"<none>", u"<none>", 0, 0},
        {"leading and trailing blanks", u" \t UTF-8 \r\n", u"UTF-8", 65001, 3},
        {"a terminator ends the text", std::u16string(u"UTF-8\0-16", 9), u"UTF-8", 65001, 3},
        {"one character", u"8", u"<none>", 0, 0},
        {"empty", u"", u"<none>", 0, 0},
        {"at most 23 characters are kept", u"IBM437-with-a-rather-long-suffix", u"IBM437-with-a-rather-lo", 437, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Encoding record;
        // A non-default line end lets the check below see whether ParseName reset the record.
        record.lineEnd = Encoding::kLf;
        record.ParseName(c.text);
        EXPECT_EQ(Narrow(record.name), Narrow(c.name));
        EXPECT_EQ(record.codePage, c.codePage);
        EXPECT_EQ(record.kind, c.kind);
        EXPECT_EQ(record.lineEnd, c.codePage ? Encoding::kLf : Encoding::kCrLf)
            << "a supported name keeps the line end, anything else resets it";
    }
}

TEST(Encoding, OfferedNamesParseToTheirKind)
{
    // Kinds 1 to 4 are the ones that offer names. Each offered name must come back unchanged from
    // FromName, with its own kind and a code page that has a converter.
    for (std::uint32_t kind = 1; kind <= 4; ++kind) {
        ASSERT_FALSE(Encoding::OfferedNames(kind).empty());
        EXPECT_FALSE(Encoding::KindCaption(kind).empty());
        for (std::u16string_view name : Encoding::OfferedNames(kind)) {
            SCOPED_TRACE(Narrow(name));
            const Encoding record = Encoding::FromName(name);
            EXPECT_EQ(record.kind, kind);
            EXPECT_EQ(record.name, name);
            EXPECT_TRUE(CodePages::IsSupported(record.codePage));
        }
    }
    EXPECT_TRUE(Encoding::OfferedNames(0).empty());
}

TEST(Encoding, EveryOemPageHasAConverter)
{
    // The page number is streamed so that a failure names the page.
    for (std::uint32_t page : Encoding::kOemPages) EXPECT_TRUE(CodePages::IsSupported(page)) << page;
}

TEST(Encoding, ResetAndFixedDefault)
{
    // A non-default record with kNoLineEnd shows that Reset restores every field, including the
    // line end, to the values of a default-constructed record.
    Encoding record = Encoding::FromName(u"UTF-16BE");
    record.lineEnd = Encoding::kNoLineEnd;
    record.Reset();
    EXPECT_EQ(record, Encoding());
    EXPECT_EQ(Narrow(record.name), "<none>");
    EXPECT_EQ(record.lineEnd, Encoding::kCrLf);
    EXPECT_TRUE(record.IsNone());

    // FixedDefault matches the reset state in code page and kind but writes no line end.
    const Encoding fixed = Encoding::FixedDefault();
    EXPECT_EQ(fixed.codePage, 0u);
    EXPECT_EQ(fixed.kind, Encoding::kNone);
    EXPECT_EQ(fixed.lineEnd, Encoding::kNoLineEnd);
}

}  // namespace
}  // namespace velmark
