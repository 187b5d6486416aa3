/*
 * Drives TextWriter through in-memory sinks. The tests cover which byte-order mark each encoding
 * record gets, how line-end modes become bytes in that encoding, how characters outside a page
 * become numeric references and are counted, and that a record change applies from the next write.
 * They also check that the first refused sink write stops all later output. The buffered test
 * checks that SetBuffered changes only the number of sink calls and not the bytes; Flush is needed
 * to push out the tail.
 */
#include "platform/ByteSink.h"
#include "platform/TextWriter.h"
#include "platform/Utf.h"
#include "tests/platform/codepages/EncodingTestSupport.h"

#include <gtest/gtest.h>

namespace velmark {
namespace {

using test::Hex;
using test::Record;

// Takes `capacity` bytes, then refuses everything; counts the calls it gets.
class ShortSink : public ByteSink {
public:
    explicit ShortSink(std::size_t capacity) : m_capacity(capacity) {}
    bool Write(std::string_view bytes) override
    {
        ++calls;
        // Once one write would pass the capacity, refused stays set, so every later call fails
        // even if it would fit; calls still counts each attempt.
        if (taken.size() + bytes.size() > m_capacity) refused = true;
        if (refused) return false;
        taken.append(bytes);
        return true;
    }
    std::string taken;
    int calls = 0;
    bool refused = false;

private:
    std::size_t m_capacity;
};

TEST(TextWriter, ByteOrderMarkOnlyForUtf16)
{
    struct Case {
        const char* why;
        std::u16string encoding;
        std::string bom;
    };
    const Case cases[] = {
        {"UTF-16BE", u"UTF-16BE", "\xFE\xFF"},
        {"UTF-16", u"UTF-16", "\xFF\xFE"},
        {"Unicode", u"Unicode", "\xFF\xFE"},
        {"UTF-16LE", u"utf-16le", "\xFF\xFE"},
        {"UTF-8 has none", u"UTF-8", ""},
        {"UTF-7 has none", u"UTF-7", ""},
        {"single-byte page", u"Windows-1252", ""},
        {"the ANSI code page", u"<none>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StringSink sink;
        TextWriter writer(sink, Record(c.encoding));
        writer.WriteByteOrderMark();
        // Comparing the Hex forms makes a mismatch print every byte.
        EXPECT_EQ(Hex(sink.Bytes()), Hex(c.bom));
    }
}

TEST(TextWriter, LineEndsAreTextOfTheRecord)
{
    struct Case {
        const char* why;
        std::u16string encoding;
        std::uint32_t lineEnd;
        std::string bytes;  // "a", line end, "b", line end
    };
    // Modes 0 to 3 are none, CR LF, LF and CR, and an unknown mode writes nothing without failing.
    // The line end is encoded like any other text: two bytes per unit in UTF-16, and 0D 25 under
    // IBM1047.
    const Case cases[] = {
        {"mode 0 writes no line break", u"UTF-8", Encoding::kNoLineEnd, "ab"},
        {"mode 1", u"UTF-8", Encoding::kCrLf, "a\r\nb\r\n"},
        {"mode 2", u"UTF-8", Encoding::kLf, "a\nb\n"},
        {"mode 3", u"UTF-8", Encoding::kCr, "a\rb\r"},
        {"an unknown mode writes nothing", u"UTF-8", 7, "ab"},
        {"UTF-16BE", u"UTF-16BE", Encoding::kCrLf, std::string("\0a\0\r\0\n\0b\0\r\0\n", 12)},
        {"UTF-16LE", u"UTF-16", Encoding::kLf, std::string("a\0\n\0b\0\n\0", 8)},
        {"EBCDIC line feed is 25", u"IBM1047", Encoding::kCrLf, "\x81\x0D\x25\x82\x0D\x25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StringSink sink;
        TextWriter writer(sink, Record(c.encoding, c.lineEnd));
        writer.Write(u"a");
        writer.WriteLineEnd();
        writer.Write(u"b");
        writer.WriteLineEnd();
        EXPECT_EQ(Hex(sink.Bytes()), Hex(c.bytes));
        EXPECT_TRUE(writer.Ok());
    }
}

TEST(TextWriter, JapaneseIn932IsWrittenCompletely)
{
    std::u16string text;
    while (text.size() < 5000) text += u"\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8";
    StringSink sink;
    TextWriter writer(sink, Record(u"CP932"));
    writer.Write(text);
    EXPECT_EQ(sink.Bytes().size(), 2 * text.size()) << "two bytes for each character, past any buffer size";
    EXPECT_EQ(sink.Bytes().substr(0, 6), "\x93\xFA\x96\x7B\x8C\xEA");
    // Decoding back to the same text shows that no character was lost or split where the
    // conversion moved from one piece to the next.
    EXPECT_EQ(CodePages::Decode(932, sink.Bytes()).text, text);
    EXPECT_EQ(writer.UnmappableCount(), 0u);
}

TEST(TextWriter, UnrepresentableCharactersBecomeReferencesAndAreCounted)
{
    StringSink sink;
    TextWriter writer(sink, Record(u"Windows-1252"));
    writer.Write(u"\u20AC \U0001F600 \u4E2D");
    // The euro sign has a byte in this page. The surrogate pair becomes one reference to its code
    // point, and the CJK character becomes a second reference, so the count is 2.
    EXPECT_EQ(sink.Bytes(), "\x80 &#x1F600; &#x4E2D;");
    EXPECT_EQ(writer.UnmappableCount(), 2u);
}

TEST(TextWriter, TheAnsiCodePageIsUtf8)
{
    StringSink sink;
    // FixedDefault has code page 0, which is written as UTF-8 here, and its kNoLineEnd makes
    // WriteLineEnd add nothing.
    TextWriter writer(sink, Encoding::FixedDefault());
    writer.Write(u"caf\u00E9");
    writer.WriteLineEnd();
    EXPECT_EQ(sink.Bytes(), "caf\xC3\xA9");
}

TEST(TextWriter, ARecordChangeTakesEffectAtOnce)
{
    StringSink sink;
    TextWriter writer(sink, Record(u"Windows-1252"));
    writer.Write(u"\u00E9");
    writer.SetRecord(Record(u"UTF-16BE", Encoding::kLf));
    writer.Write(u"\u00E9");
    writer.WriteLineEnd();
    // The first é is one byte in Windows-1252. After SetRecord, the second é is 00 E9 in UTF-16BE
    // and the line end is the record's LF.
    EXPECT_EQ(Hex(sink.Bytes()), Hex(std::string("\xE9\x00\xE9\x00\n", 5)));
}

TEST(TextWriter, StopsAtTheFirstRefusedWrite)
{
    // With capacity 4, "abc" (3 bytes) is taken but "def" (6 in total) is refused. From then on
    // the writer makes no sink calls and stays failed.
    ShortSink sink(4);
    TextWriter writer(sink, Record(u"UTF-8"));
    writer.Write(u"abc");
    writer.Write(u"");
    EXPECT_TRUE(writer.Ok());
    EXPECT_EQ(sink.calls, 1) << "an empty text reaches no sink";
    writer.Write(u"def");
    EXPECT_FALSE(writer.Ok());
    writer.Write(u"g");
    writer.WriteLineEnd();
    EXPECT_FALSE(writer.Ok());
    EXPECT_EQ(sink.calls, 2) << "nothing is written after a failure";
    EXPECT_EQ(sink.taken, "abc");
}

TEST(TextWriter, BufferedWritingGivesTheSameBytesInLargePieces)
{
    // ASCII runs of every length around the copy width, next to non-ASCII units, lone and
    // paired surrogates, and a run longer than the buffer.
    std::u16string mixed;
    // For n from 0 to 39, a run of n copies of one letter is followed in turn by é, a surrogate
    // pair or a lone high surrogate, so each run length meets a non-ASCII unit.
    for (std::size_t n = 0; n < 40; ++n) {
        mixed.append(n, u'a' + static_cast<char16_t>(n % 26));
        mixed += n % 3 == 0 ? u"\u00E9" : n % 3 == 1 ? u"\U0001F600" : u"\xD800";
    }
    const std::u16string texts[] = {u"<", u"name", u"", mixed, std::u16string(300000, u'x') + u"\u4E2D", u"\x7F\x80z"};
    for (const char16_t* name : {u"UTF-8", u"<none>", u"UTF-16", u"Windows-1252", u"UTF-7"}) {
        SCOPED_TRACE(ToUtf8(name));
        StringSink plain;
        TextWriter direct(plain, Record(name, Encoding::kCrLf));
        // The capacity is never reached, so this sink only counts how many calls the buffered
        // writer makes.
        ShortSink pieces(1u << 30);
        TextWriter buffered(pieces, Record(name, Encoding::kCrLf));
        buffered.SetBuffered(true);
        // Both writers get the same sequence: the mark, then each text followed by CR LF.
        for (TextWriter* writer : {&direct, &buffered}) {
            writer->WriteByteOrderMark();
            for (const std::u16string& text : texts) {
                writer->Write(text);
                writer->WriteLineEnd();
            }
        }
        EXPECT_LT(pieces.taken.size(), plain.Bytes().size()) << "the buffer holds the tail until Flush";
        EXPECT_TRUE(buffered.Flush());
        EXPECT_EQ(pieces.taken, plain.Bytes());
        EXPECT_EQ(buffered.UnmappableCount(), direct.UnmappableCount());
        // Over 300000 characters in at most four sink calls shows that the buffered writer groups
        // its output into large pieces.
        EXPECT_LE(pieces.calls, 4);
    }
}

TEST(TextWriter, ARecordWithoutConverterWritesNothing)
{
    // Code page 1234 with kind kOem has no converter, so the first write fails and the sink
    // receives no bytes.
    Encoding unknown;
    unknown.codePage = 1234;
    unknown.kind = Encoding::kOem;
    StringSink sink;
    TextWriter writer(sink, unknown);
    writer.Write(u"text");
    EXPECT_FALSE(writer.Ok());
    EXPECT_TRUE(sink.Bytes().empty());
}

}  // namespace
}  // namespace velmark
