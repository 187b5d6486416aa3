/*
 * Checks the in-memory settings tree, the memory store built on it, and the text format that saves
 * and loads it. A tree holds typed values, dword or string, under backslash-separated key paths,
 * and a batch with an invalid key is refused as a whole. FormatStore and ParseStore must
 * round-trip any tree exactly and accept hand-edited text. Anything else must be rejected with a
 * message and an empty tree, and parsing must stay stable under random damage.
 */
#include "platform/StoreTree.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/MemoryStore.h"
#include "platform/StoreFormat.h"

namespace velmark {
namespace {

using Names = std::vector<std::u16string>;

TEST(StoreTree, TypesAreKeptApart)
{
    StoreTree tree;
    ASSERT_TRUE(tree.SetDword(u"Recent", u"CompareLevel", 10));
    EXPECT_EQ(tree.ReadDword(u"Recent", u"CompareLevel"), 10u);
    EXPECT_EQ(tree.ReadSz(u"Recent", u"CompareLevel"), std::nullopt);

    // The other type replaces the value; the old type reads as absent.
    tree.SetSz(u"Recent", u"CompareLevel", u"10");
    EXPECT_EQ(tree.ReadDword(u"Recent", u"CompareLevel"), std::nullopt);
    EXPECT_EQ(tree.ReadSz(u"Recent", u"CompareLevel"), u"10");
    EXPECT_EQ(tree.ListValues(u"Recent").size(), 1u);

    EXPECT_EQ(tree.ReadDword(u"Recent", u"compareLevel"), std::nullopt);  // names are exact
    EXPECT_EQ(tree.ReadSz(u"Other", u"CompareLevel"), std::nullopt);
}

TEST(StoreTree, KeysAndSubKeys)
{
    StoreTree tree;
    tree.SetDword(u"Recent\\Font1", u"Height", 12);
    tree.SetDword(u"Recent\\Font10", u"Height", 10);
    tree.SetDword(u"Recent\\Font1!", u"Height", 1);
    tree.SetDword(u"Recent\\Font1\\Deep", u"X", 1);
    tree.CreateKey(u"Recent\\Colors");

    // Recent was never set itself. It exists because keys below it do.
    EXPECT_TRUE(tree.KeyExists(u"Recent"));  // through its sub-keys only
    EXPECT_TRUE(tree.KeyExists(u"Recent\\Colors"));
    EXPECT_FALSE(tree.KeyExists(u"Rec"));
    // Only direct sub-keys are listed, sorted by code unit: "!" sorts before "0", and Font1 comes
    // before its longer variants.
    EXPECT_EQ(tree.ListSubKeys(u"Recent"), (Names{u"Colors", u"Font1", u"Font1!", u"Font10"}));
    EXPECT_EQ(tree.ListSubKeys(u"Recent\\Font1"), (Names{u"Deep"}));
    EXPECT_TRUE(tree.ListValues(u"Recent\\Colors").empty());

    // Deleting a key takes its sub-keys, not keys whose names merely start the same way.
    EXPECT_TRUE(tree.DeleteKey(u"Recent\\Font1"));
    EXPECT_EQ(tree.ListSubKeys(u"Recent"), (Names{u"Colors", u"Font1!", u"Font10"}));
    EXPECT_FALSE(tree.KeyExists(u"Recent\\Font1\\Deep"));
    // Deleting a missing key reports false.
    EXPECT_FALSE(tree.DeleteKey(u"Recent\\Font1"));

    EXPECT_TRUE(tree.DeleteValue(u"Recent\\Font10", u"Height"));
    EXPECT_FALSE(tree.DeleteValue(u"Recent\\Font10", u"Height"));
    EXPECT_TRUE(tree.KeyExists(u"Recent\\Font10"));  // an emptied key stays
}

TEST(StoreTree, InvalidKeyPathsAreRefused)
{
    // Refused paths are the empty path, a leading or trailing backslash, an empty part, control
    // characters such as newline and DEL, and a lone surrogate.
    const std::u16string invalid[] = {
        u"", u"\\Recent", u"Recent\\", u"Recent\\\\Colors", u"Re\ncent", u"Re\x7F" u"cent", u"Re\xD800" u"cent",
    };
    for (const auto& key : invalid) {
        SCOPED_TRACE(testing::PrintToString(key));
        StoreTree tree;
        EXPECT_FALSE(tree.SetDword(key, u"x", 1));
        // A refused set marks the tree as rejected and stores nothing.
        EXPECT_TRUE(tree.Rejected());
        EXPECT_TRUE(tree.AllKeys().empty());
    }
    // Spaces, brackets and characters outside the Basic Multilingual Plane are allowed.
    EXPECT_TRUE(StoreTree::IsValidKeyPath(u"Recent\\Recent File List \U0001F600 [1]"));
}

TEST(MemoryStore, BatchWithAnInvalidKeyChangesNothing)
{
    MemoryStore store;
    ASSERT_TRUE(store.WriteDword(u"Recent", u"A", 1).Ok());
    const IoResult result = store.Update([](StoreTree& tree) {
        tree.SetDword(u"Recent", u"A", 2);
        tree.SetDword(u"", u"B", 3);
    });
    // The second set spoils the batch, so the result is EINVAL and the 2 from the first set is
    // discarded too.
    EXPECT_EQ(result.error, EINVAL);
    EXPECT_EQ(store.ReadDword(u"Recent", u"A"), 1u);
    ASSERT_TRUE(store.WriteSz(u"Recent", u"A", u"text").Ok());  // the store still works
    EXPECT_EQ(store.ReadSz(u"Recent", u"A"), u"text");
}

// Covers the format's edge cases: both dword extremes, and -111 stored as 4294967185. It also has
// an empty string and escapes including NUL and lone surrogates. The rest are an empty value name,
// names and keys with =, quotes and brackets, non-ASCII names and a key with no values.
StoreTree TrickyTree()
{
    StoreTree tree;
    tree.SetDword(u"Recent", u"Zero", 0);
    tree.SetDword(u"Recent", u"Max", 0xFFFFFFFFu);
    tree.SetDword(u"Recent", u"LeftMainPos", static_cast<std::uint32_t>(-111));
    tree.SetSz(u"Recent", u"Empty", u"");
    tree.SetSz(u"Recent", u"EncodingString", u"UTF-8");
    tree.SetSz(u"Recent", u"Escapes", u"q\" b\\ n\n r\r t\t nul\0 del\x7F bell\a end"
                                      u"\xD800 lone \xDC00 pair \U0001F600 \u00E9" + std::u16string(1, u'\0'));
    tree.SetSz(u"Recent", u"", u"default value");
    tree.SetSz(u"Recent", u"name with = and \"quotes\"", u"x");
    tree.SetDword(u"Recent", u"\u00E9t\u00E9", 7);
    tree.CreateKey(u"Recent\\Empty Key");
    tree.SetDword(u"Recent\\Colors", u"Header_1", 0x00D2FFD2);
    tree.SetSz(u"Recent\\Font1", u"FaceName", u"Courier New");
    tree.SetSz(u"Recent\\Odd ]key[ \"x\"", u"v", u"w");
    return tree;
}

TEST(StoreFormat, EveryTreeRoundTripsExactly)
{
    const StoreTree tree = TrickyTree();
    const std::string text = FormatStore(tree);
    StoreTree back;
    std::string error;
    ASSERT_TRUE(ParseStore(text, back, error)) << error << "\n" << text;
    EXPECT_EQ(back, tree);
    // Formatting is deterministic, so the parsed tree formats back to the same text.
    EXPECT_EQ(FormatStore(back), text);
    // Dwords are written in decimal, so 0x00D2FFD2 appears as 13828050.
    EXPECT_NE(text.find("\n[Recent\\Colors]\nHeader_1=dword:13828050\n"), std::string::npos) << text;
    EXPECT_NE(text.find("EncodingString=sz:\"UTF-8\"\n"), std::string::npos);
}

TEST(StoreFormat, AcceptsHandEditedText)
{
    StoreTree tree;
    std::string error;
    // Allowed here are # comment lines, CRLF endings, whitespace around parts, hex digits in
    // either case, negative numbers, quoted names, escapes such as \t and a last line with no line
    // break.
    const std::string fine =
        "# edited by hand\r\n"
        "  [Recent]  \r\n"
        "\tCompareLevel = dword:10  \r\n"
        "Hex=dword:0xFFffFFff\n"
        "Negative=dword:-111\n"
        "\"spaced name\"\t=\tsz:\"tab\there\"\n"
        "[Recent\\Empty]";
    ASSERT_TRUE(ParseStore(fine, tree, error)) << error;
    EXPECT_EQ(tree.ReadDword(u"Recent", u"CompareLevel"), 10u);
    EXPECT_EQ(tree.ReadDword(u"Recent", u"Hex"), 0xFFFFFFFFu);
    // -111 is stored as its 32-bit two's complement.
    EXPECT_EQ(tree.ReadDword(u"Recent", u"Negative"), static_cast<std::uint32_t>(-111));
    EXPECT_EQ(tree.ReadSz(u"Recent", u"spaced name"), u"tab\there");
    EXPECT_TRUE(tree.KeyExists(u"Recent\\Empty"));
}

TEST(StoreFormat, RejectsWhatIsNotTheFormat)
{
    struct Case {
        const char* why;
        std::string text;
    };
    // Valid ranges are decimal up to 4294967295, hex up to 0xFFFFFFFF and negatives down to
    // -2147483648. Each case goes one past a range or breaks one rule.
    const Case cases[] = {
        {"value before any key", "A=dword:1\n"},
        {"comment after a value", "[K]\nA=dword:1 ; note\n"},
        {"unknown type", "[K]\nA=binary:00\n"},
        {"dword too large", "[K]\nA=dword:4294967296\n"},
        {"hex too large", "[K]\nA=dword:0x100000000\n"},
        {"negative too small", "[K]\nA=dword:-2147483649\n"},
        {"no digits", "[K]\nA=dword:\n"},
        {"hex without digits", "[K]\nA=dword:0x\n"},
        {"unclosed quote", "[K]\nA=sz:\"abc\n"},
        {"unknown escape", "[K]\nA=sz:\"\\q\"\n"},
        {"short \\u", "[K]\nA=sz:\"\\u12\"\n"},
        {"raw control in quotes", "[K]\nA=sz:\"a\rb\"\n"},
        {"missing =", "[K]\nA dword:1\n"},
        {"unclosed key", "[K\n"},
        {"empty key", "[]\n"},
        {"empty key part", "[A\\\\B]\n"},
        {"text after key", "[K] x\n"},
        {"NUL byte", std::string("[K]\nA=sz:\"a\0b\"\n", 15)},
        {"invalid UTF-8", "[K]\nA=sz:\"\xC3\x28\"\n"},
        {"binary junk", "\x7F" "ELF\x02\x01\x01\x00\x00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        StoreTree tree;
        // This preset content must be cleared by a failed parse.
        tree.SetDword(u"Left", u"over", 1);
        std::string error;
        EXPECT_FALSE(ParseStore(c.text, tree, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(tree.AllKeys().empty());
    }
}

// Long lines and mangled files must only ever give "cannot parse".
TEST(StoreFormat, SurvivesLongLinesAndMangledFiles)
{
    StoreTree tree;
    std::string error;
    const std::string longValue(5'000'000, 'v');
    // A five-million-character string value is accepted.
    ASSERT_TRUE(ParseStore("[K]\nA=sz:\"" + longValue + "\"\n", tree, error));
    EXPECT_EQ(tree.ReadSz(u"K", u"A")->size(), longValue.size());
    // Five million = signs on one line are rejected.
    EXPECT_FALSE(ParseStore("[K]\n" + std::string(5'000'000, '='), tree, error));

    const std::string valid = FormatStore(TrickyTree());
    // The fixed seed 11 makes the damage the same on every run.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string mangled = valid;
        // Replaces one to four random bytes, and in a third of the rounds also cuts the text
        // short.
        for (int flips = 1 + random() % 4; flips > 0; --flips)
            mangled[random() % mangled.size()] = static_cast<char>(random() % 256);
        if (random() % 3 == 0) mangled.resize(random() % mangled.size());
        StoreTree parsed;
        // Rejection is fine. Accepted text must format and parse back to the same tree.
        if (ParseStore(mangled, parsed, error)) {
            StoreTree again;  // whatever was accepted must be stable
            ASSERT_TRUE(ParseStore(FormatStore(parsed), again, error));
            ASSERT_EQ(again, parsed);
        }
    }
}

}  // namespace
}  // namespace velmark
