/*
 * Tests the text layer of the settings reader: KeyHash folding of key names, ScanSettingsLines
 * splitting text into hashed keys and raw values, DecodeSettingsBytes turning file bytes into
 * UTF-8 by their byte order mark, and ParseSettingsNumber. Each test walks a table of cases, and
 * SCOPED_TRACE names the failing row.
 */
#include "settings/SettingsKeys.h"
#include "settings/SettingsText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmark {
namespace {

using Lines = std::vector<std::pair<std::string, std::string>>;  // key text, value

// Turns scanner output into readable pairs. A hash known to FindSettingsKey becomes its table name
// and any other becomes '?' followed by the decimal hash, so unknown keys still show in the
// expected lists.
Lines Scan(std::string_view text)
{
    Lines lines;
    for (const SettingsLine& line : ScanSettingsLines(text)) {
        const SettingsKeyInfo* key = FindSettingsKey(line.hash);
        lines.emplace_back(key ? key->name : "?" + std::to_string(line.hash), std::string(line.value));
    }
    return lines;
}

TEST(KeyHash, IgnoresCaseBlanksAndControlCharacters)
{
    EXPECT_EQ(KeyHash("compare level"), KeyHash("CompareLevel"));
    EXPECT_EQ(KeyHash(" \tCOMPARELEVEL\x01"), KeyHash("CompareLevel"));
    EXPECT_NE(KeyHash("CompareLevels"), KeyHash("CompareLevel"));
    // A hash of 0 means no key: empty text and keys whose characters all fold to 0 give it, and
    // FindSettingsKey(0) finds nothing, which is why the scanner drops such lines.
    EXPECT_EQ(KeyHash(""), 0u);
    EXPECT_EQ(KeyHash("@@"), 0u);  // '@' & 0x1F is 0: such a key names nothing
    EXPECT_EQ(FindSettingsKey(KeyHash("compare level"))->key, SettingsKey::CompareLevel);
    EXPECT_EQ(FindSettingsKey(0), nullptr);
}

// The rows fix the value rules. Blanks around the value are kept (' 2 '), a '#' after the value
// cuts it, a '#' before any '=' leaves the line with no value, and with two '=' signs the text
// after the second one is the value.
TEST(ScanSettingsLines, FindsKeysAndValues)
{
    struct Case {
        const char* why;
        std::string_view text;
        Lines want;
    } cases[] = {
        {"plain lines, CR LF and lone LF and CR", "CompareLevel=2\r\nDebug=1\nInsertPI=1\rDoSchema=0",
         {{"CompareLevel", "2"}, {"Debug", "1"}, {"InsertPI", "1"}, {"DoSchema", "0"}}},
        {"blanks around the key and the =", "  compare level = 2 \r\n", {{"CompareLevel", " 2 "}}},
        {"comment after the value ends it", "CompareLevel=2 # was 3\r\n", {{"CompareLevel", "2 "}}},
        {"an = inside a comment is part of the comment", "CompareLevel=2 # old=3\r\n",
         {{"CompareLevel", "2 "}}},
        {"a key followed by a comment has no value", "CompareLevel # =3\r\n", {}},
        {"comment lines and empty lines", "#CompareLevel=1\r\n\r\n\n#\n", {}},
        {"two = signs: the value follows the second", "CompareLevel=1=2", {{"CompareLevel", "2"}}},
        {"a line without = is ignored", "CompareLevel 2\nDebug=1", {{"Debug", "1"}}},
        {"a key hashing to 0 is ignored", "=1\n  =2\n@=3", {}},
        {"an empty value is still a line", "Encoding=", {{"Encoding", ""}}},
        {"the last line needs no line break", "Debug=1\nInsertPI=1", {{"Debug", "1"}, {"InsertPI", "1"}}},
        {"an unknown key is passed on with its hash", "Nonsense=1", {{"?" + std::to_string(KeyHash("Nonsense")), "1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Scan(c.text), c.want);
    }
}

// A leading EF BB BF is dropped. FF FE and FE FF select UTF-16 in either byte order, which comes
// back as UTF-8 (U+00E9 becomes C3 A9). A zero byte or zero unit ends the text, and an odd
// trailing byte in UTF-16 is lost.
TEST(DecodeSettingsBytes, ByteOrderMarksAndZeroBytes)
{
    using namespace std::string_literals;
    struct Case {
        const char* why;
        std::string bytes;
        std::string want;
    } cases[] = {
        {"plain text is kept", "Debug=1\r\n", "Debug=1\r\n"},
        {"a UTF-8 mark is dropped", "\xEF\xBB\xBF" "Debug=1", "Debug=1"},
        {"only a leading mark is dropped", "A=\xEF\xBB\xBF", "A=\xEF\xBB\xBF"},
        {"UTF-16 little-endian", "\xFF\xFE" "D\0=\0\xE9\0" "1\0"s, "D=\xC3\xA9" "1"},
        {"UTF-16 big-endian", "\xFE\xFF" "\0D\0=\0001"s, "D=1"},
        {"UTF-16 with an odd last byte", "\xFF\xFE" "D\0=\0" "1"s, "D="},
        {"UTF-16 stops at a zero unit", "\xFF\xFE" "D\0\0\0X\0"s, "D"},
        {"a zero byte ends the text", "Debug=1\0InsertPI=1"s, "Debug=1"},
        {"a lone UTF-16 surrogate becomes U+FFFD", "\xFF\xFE" "\x00\xD8" "A\0"s, "\xEF\xBF\xBD" "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DecodeSettingsBytes(c.bytes), c.want);
    }
}

// Leading blanks and one sign are skipped and reading stops at the first non-digit. No digits give
// 0, and a sign followed by a blank counts as no digits. A minus wraps modulo 2^32 (-2 gives
// 0xFFFFFFFE), and values beyond 32 bits of either sign give 0xFFFFFFFF.
TEST(ParseSettingsNumber, ReadsLikeAnUnsignedConversion)
{
    struct Case {
        std::string_view text;
        uint32_t want;
    } cases[] = {
        {"2", 2}, {"  17", 17}, {"\t+5", 5}, {"-1", 0xFFFFFFFFu}, {"-2", 0xFFFFFFFEu},
        {"12abc", 12}, {"abc", 0}, {"", 0}, {"- 1", 0}, {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu}, {"-99999999999999999999", 0xFFFFFFFFu}, {"007", 7},
    };
    // The input is streamed into the failure message because this table has no why field.
    for (const Case& c : cases)
        EXPECT_EQ(ParseSettingsNumber(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace velmark
