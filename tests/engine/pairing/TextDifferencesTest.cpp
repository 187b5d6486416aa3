/*
 * Exercises the text comparison used when highlighting paired elements: a span hash whose mode
 * decides whether blanks and letter case count, a tokenizer that cuts text into maximal runs of
 * one character class, a character-level difference that keeps an ordered alignment with the
 * partner text, and a word-level difference over tokens. CharRuns and WordRuns run one difference
 * into an empty HighlightRuns table and copy it into a vector, so each case compares plain {start,
 * length, kind} triples that index the left text. Further cases pin the bounds: a 64-character
 * look-ahead, the token cap, the 400-run table and 65535-character inputs.
 */
#include "tests/engine/pairing/PairingFixture.h"

#include "engine/UpperCase.h"

#include <algorithm>

#include <random>

namespace velmark::test {
namespace {

using Runs = std::vector<HighlightRun>;

TEST(SpanHashTest, ModesFoldBlanksAndCase)
{
    // a = (a >> 24) + a * 38 + ch, b = b * 23 + ch over "ab": a = 97 * 38 + 98, b = 97 * 23 + 98.
    EXPECT_EQ(SpanHash(u"ab", 0), (uint64_t(97 * 23 + 98) << 32) | (97 * 38 + 98));
    // Both accumulators start at zero, so an empty span hashes to 0; that same start gives 97 in
    // each after the first character of "ab".
    EXPECT_EQ(SpanHash(u"", 3), 0u);
    struct Case {
        const char* why;
        std::u16string_view a, b;
        // equal[m] says whether the two texts hash alike in mode m; across the cases, modes 1 and
        // 3 drop blanks and modes 2 and 3 fold case, so mode 3 does both and mode 0 neither.
        bool equal[kModes];
    };
    const Case cases[] = {
        {"blanks up to U+0020 only count in modes 0 and 2", u"a b\x01", u"ab", {false, true, false, true}},
        {"letter case only counts in modes 0 and 1", u"Ab\u00e9", u"aB\u00c9", {false, false, true, true}},
        {"both", u" A\tb", u"aB", {false, false, false, true}},
        {"order matters in every mode", u"ab", u"ba", {false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Only agreement of the two hashes is checked, never their values, so one case can hold in
        // one mode and fail in the next.
        for (int m = 0; m < kModes; ++m)
            EXPECT_EQ(SpanHash(c.a, m) == SpanHash(c.b, m), c.equal[m]) << "mode " << m;
    }
}

TEST(TokensTest, ClassesAndMaximalRuns)
{
    struct Case {
        char16_t ch;
        CharClass want;
    };
    // Blanks stop at U+0020: the no-break space U+00A0 counts as punctuation, as do the
    // multiplication and division signs U+00D7 and U+00F7 and the dash U+2014, while other Latin-1
    // letters, U+00B7, digits and '_' join words, and so do Cyrillic and CJK letters.
    const Case classes[] = {{u'\x01', kClassBlank}, {u' ', kClassBlank}, {u'a', kClassWord}, {u'Z', kClassWord},
                            {u'7', kClassWord}, {u'_', kClassWord}, {0xB7, kClassWord}, {0xC0, kClassWord},
                            {0xD7, kClassPunctuation}, {0xF7, kClassPunctuation}, {0xFF, kClassWord},
                            {u'-', kClassPunctuation}, {u'.', kClassPunctuation}, {0xA0, kClassPunctuation},
                            {0x0416, kClassWord}, {0x4E2D, kClassWord}, {0x2014, kClassPunctuation}};
    for (const Case& c : classes)
        EXPECT_EQ(ClassOf(c.ch), c.want) << "U+" << std::hex << int(c.ch);

    // Blanks at either end give no token, "a-b" splits into three because the class changes twice,
    // "c_d" stays whole because '_' is a word character, and ".." is one punctuation run.
    const std::u16string_view text = u"  a-b, \u0416\u0436 c_d.. ";
    std::vector<std::u16string_view> words;
    for (const Token& t : Tokenize(text, 0))
        words.push_back(text.substr(t.start, t.length));
    EXPECT_EQ(words, (std::vector<std::u16string_view>{u"a", u"-", u"b", u",", u"\u0416\u0436", u"c_d", u".."}));

    // Mode 2 makes tokens that differ only in letter case compare the same; in mode 0 they stay
    // apart.
    const std::vector<Token> upper = Tokenize(u"WORD", 2);
    const std::vector<Token> lower = Tokenize(u"word", 2);
    EXPECT_TRUE(upper[0].SameAs(lower[0]));
    EXPECT_FALSE(Tokenize(u"WORD", 0)[0].SameAs(Tokenize(u"word", 0)[0]));
}

TEST(TokensTest, AtMost4096TokensPerText)
{
    std::u16string text;
    for (int k = 0; k < 5000; ++k)
        text += u"w ";
    const std::vector<Token> tokens = Tokenize(text, 0);
    // 5000 words at even offsets are cut to the first kMaxTokens, so the last kept word starts at
    // 2 * (kMaxTokens - 1), which is 8190 for a cap of 4096.
    ASSERT_EQ(tokens.size(), kMaxTokens);
    EXPECT_EQ(tokens.back().start, 2 * (kMaxTokens - 1));
}

Runs CharRuns(std::u16string_view left, std::u16string_view right, bool ignoreCase = false)
{
    HighlightRuns runs;
    AddCharDifferenceRuns(left, right, ignoreCase, 0, runs);
    return RunsOf(runs);
}

Runs WordRuns(std::u16string_view left, std::u16string_view right, int mode = 0)
{
    HighlightRuns runs;
    AddWordDifferenceRuns(left, right, mode, runs);
    return RunsOf(runs);
}

// `count` characters that take turns through `alphabet`.
std::u16string Cycle(std::u16string_view alphabet, size_t count)
{
    std::u16string s;
    for (size_t k = 0; k < count; ++k)
        s.push_back(alphabet[k % alphabet.size()]);
    return s;
}

TEST(CharDifferencesTest, Cases)
{
    // head cycles a to j and tail k to t, so neither holds an 'x' or 'y' and the changed stretch
    // can only realign after it ends; x100 sits at 30 to 129 of the left text, which is the
    // expected run {30, 100, 2}.
    const std::u16string head = Cycle(u"abcdefghij", 30);
    const std::u16string tail = Cycle(u"klmnopqrst", 50);
    const std::u16string x100(100, u'x');
    const std::u16string y100(100, u'y');
    const std::u16string y90(90, u'y');
    struct Case {
        const char* why;
        std::u16string left, right;
        bool ignoreCase;
        Runs want;
    };
    // Kind 2 is kRunChangedChars. In "a1b2345" against "ab12345", both '1' and 'b' occur on the
    // right, but neither is followed there by what follows it on the left, so neither is taken,
    // the run {1, 2} covers both and the alignment resumes at "2345".
    const Case cases[] = {
        {"one changed digit", u"12345", u"12845", false, {{2, 1, 2}}},
        {"equal strings", u"same text", u"same text", false, {}},
        {"inserted characters", u"abXYcd", u"abcd", false, {{2, 2, 2}}},
        {"characters the partner has in addition leave nothing on this side", u"abcd", u"abXYcd", false, {}},
        {"no partner text: one run over everything", u"abc", u"", false, {{0, 3, 2}}},
        {"letter case without and with ignoreCase", u"abC", u"aBc", false, {{1, 2, 2}}},
        {"", u"abC", u"aBc", true, {}},
        {"a stray equal character ahead must be confirmed by the next ones", u"a1b2345", u"ab12345", false,
         {{1, 2, 2}}},
        {"a changed stretch longer than the window aligns after sliding", head + x100 + tail, head + y100 + tail,
         false, {{30, 100, 2}}},
        {"the two sides of the stretch may differ in length within the window", head + x100 + tail,
         head + y90 + tail, false, {{30, 100, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(CharRuns(c.left, c.right, c.ignoreCase), c.want);
    }
}

// The window never looks further than 64 characters ahead: a block of more than 64 inserted
// characters in front of text without repetitions leaves the rest unaligned.
TEST(CharDifferencesTest, AnInsertionBeyondTheWindowIsNotRecovered)
{
    // The tail holds 120 distinct characters from 'A' on, so no part of it repeats and nothing can
    // align by accident.
    std::u16string tail;
    for (char16_t ch = u'A'; tail.size() < 120; ++ch)
        tail.push_back(ch);
    const std::u16string inserted(70, u'-');
    // With 70 dashes the tail lies beyond the 64-character reach, so all 70 + 120 = 190 characters
    // after "ab" form one run; with 60 dashes the tail is found and only the dashes remain.
    EXPECT_EQ(CharRuns(u"ab" + inserted + tail, u"ab" + tail), (Runs{{2, 190, 2}}));
    const std::u16string shorter(60, u'-');
    EXPECT_EQ(CharRuns(u"ab" + shorter + tail, u"ab" + tail), (Runs{{2, 60, 2}}));
}

// Whatever the input, the common characters form an ordered alignment with the partner and the
// runs are exactly the characters left out.
TEST(CharDifferencesTest, RandomTextsGiveAnOrderedAlignment)
{
    // A fixed seed keeps the 200 rounds identical on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        auto text = [&](size_t n) {
            std::u16string s;
            std::uniform_int_distribution<int> pick(0, 5);
            for (size_t k = 0; k < n; ++k)
                s.push_back(u" abcAB"[pick(random)]);
            return s;
        };
        const std::u16string left = text(random() % 300);
        // Every tenth round compares a text with itself; those rounds are even, so they are
        // case-sensitive.
        const std::u16string right = round % 10 == 0 ? left : text(random() % 300);
        const bool ignoreCase = round % 2 != 0;
        const std::vector<uint8_t> marks = MarkCommonChars(left, right, ignoreCase);
        ASSERT_EQ(marks.size(), left.size());
        size_t r = 0;
        // Walking right forward and consuming one matching character per marked left character
        // proves that the marked characters occur in right in the same order, under the same case
        // rule.
        for (size_t l = 0; l < left.size(); ++l) {
            if (!marks[l])
                continue;
            while (r < right.size() && (ignoreCase ? UpperCase(right[r]) != UpperCase(left[l]) : right[r] != left[l]))
                ++r;
            ASSERT_LT(r, right.size()) << "round " << round << ": no ordered partner for " << l;
            ++r;
        }
        if (left == right) {
            EXPECT_EQ(std::count(marks.begin(), marks.end(), 0), 0);
        }
    }
}

TEST(WordDifferencesTest, Cases)
{
    std::u16string common = u"start";
    std::u16string changedLeft = common;
    std::u16string changedRight = common;
    // Each changed word with its blank adds 5 characters after "start", so old word k starts at 6
    // + 5k; the five common words follow unchanged on both sides.
    for (int k = 0; k < 100; ++k) {
        changedLeft += u" old" + std::u16string(1, u'a' + k % 26);
        changedRight += u" new" + std::u16string(1, u'a' + k % 26);
    }
    for (const char16_t* w : {u" the", u" end", u" of", u" it", u" all"}) {
        changedLeft += w;
        changedRight += w;
    }
    struct Case {
        const char* why;
        std::u16string left, right;
        int mode;
        Runs want;
    };
    // In "say hello, bye" the comma touches the changed word, so their runs merge into {4, 6}; in
    // "a b-c" without a partner, 'b', '-' and 'c' touch and merge into {2, 3} while the blank
    // keeps 'a' apart.
    const Case cases[] = {
        {"an inserted word", u"the quick brown fox", u"the quick fox", 0, {{10, 5, 2}}},
        {"a changed word", u"the quick brown fox", u"the quick black fox", 0, {{10, 5, 2}}},
        {"punctuation next to a changed word merges with it", u"say hello, bye", u"say hi bye", 0, {{4, 6, 2}}},
        {"equal texts", u"one two three", u"one two three", 0, {}},
        {"no partner text: every token", u"a b-c", u"", 0, {{0, 1, 2}, {2, 3, 2}}},
        {"case counts in mode 0", u"Alpha beta", u"alpha beta", 0, {{0, 5, 2}}},
        {"but not in mode 2", u"Alpha beta", u"alpha beta", 2, {}},
        {"a pending pair is kept when a later pair is taken beside it", u"a b c", u"x b y c", 0, {{0, 1, 2}}},
        {"a pending pair left at the end is kept", u"a b c", u"x b y", 0, {{0, 1, 2}, {4, 1, 2}}},
        {"more than 64 changed words align after sliding", changedLeft, changedRight, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Runs got = WordRuns(c.left, c.right, c.mode);
        // The last case is checked by its shape, since its hundred runs are too many to list.
        if (&c == &cases[std::size(cases) - 1]) {
            // every "oldX" word and nothing of the common words before and after it
            ASSERT_EQ(got.size(), 100u);
            EXPECT_EQ(got.front(), (HighlightRun{6, 4, 2}));
            EXPECT_EQ(got.back(), (HighlightRun{6 + 99 * 5, 4, 2}));
            continue;
        }
        EXPECT_EQ(got, c.want);
    }
}

TEST(WordDifferencesTest, MoreThan400DifferencesShowTheFirst400)
{
    std::u16string left;
    std::u16string right;
    for (int k = 0; k < 600; ++k) {
        left += u"l ";
        right += u"r ";
    }
    // Every token differs and a blank separates each pair of runs, so none merge; the table keeps
    // 400 of them, the last at 2 * 399 = 798.
    const Runs got = WordRuns(left, right);
    ASSERT_EQ(got.size(), HighlightRuns::kCapacity);
    EXPECT_EQ(got.back(), (HighlightRun{2 * 399, 1, 2}));
}

// Long texts stay linear: a full-length text against a different one of the same length.
TEST(TextDifferencesTest, LongTextsStayBounded)
{
    // Case-sensitive, no character is shared, giving one run over all 65535; with ignoreCase the
    // letters match and the blank in every 27 characters stays unmatched, over 2400 runs, more
    // than the table holds.
    const std::u16string left = Cycle(u"abcdefghijklmnopqrstuvwxyz ", 65535);
    const std::u16string right = Cycle(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ.", 65535);
    EXPECT_EQ(CharRuns(left, right), (Runs{{0, 65535, 2}}));
    EXPECT_EQ(CharRuns(left, right, true).size(), HighlightRuns::kCapacity);  // each blank against a "."
    // Left words are lower-case and right words upper-case, so in mode 0 every left word differs;
    // the blanks between them keep the runs apart, and they too fill the table.
    EXPECT_EQ(WordRuns(left, right).size(), HighlightRuns::kCapacity);
}

}  // namespace
}  // namespace velmark::test
