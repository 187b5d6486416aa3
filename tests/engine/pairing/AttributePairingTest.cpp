#include "tests/engine/pairing/PairingFixture.h"

namespace velmark::test {
namespace {

using Runs = std::vector<HighlightRun>;
using States = std::vector<uint8_t>;

// Lists item states in order. In these cases 0 is a matching pair, 1 a changed value, 2 an
// attribute without a match (also the state right after splitting) and 3 an ignored attribute.
States StatesOf(const AttributeItems& items)
{
    States s;
    for (const AttributeItem& item : items)
        s.push_back(item.state);
    return s;
}

class AttributePairingTest : public PairingFixture {};

TEST_F(AttributePairingTest, SplitFindsNameAndValueSpans)
{
    // a="1" b="x y" as the loader stores them: a=\u08FE1\u08FF b=\u08FEx y\u08FF
    const XMLNode& e = Element(u"e", {{u"a", u"1"}, {u"b", u"x y"}, {u"cc", u""}});
    AttributeItems items;
    SplitAttributes(e, AttributeList::Filled, Settings(), items);
    ASSERT_EQ(items.size(), 3u);
    // The name span of a is "a=" plus the opening quote, 3 units; its value span is "1" plus the
    // closing quote, 2 units. With one separating unit, b starts at 3 + 2 + 1 = 6.
    EXPECT_EQ(items[0].start, 0u);
    EXPECT_EQ(items[0].nameSpan, 3u);
    EXPECT_EQ(items[0].valueSpan, 2u);
    EXPECT_EQ(items[1].start, 6u);
    EXPECT_EQ(items[1].valueSpan, 4u);
    EXPECT_EQ(items.Name(items[1]), u"b");
    EXPECT_EQ(items.Value(items[1]), u"x y");
    EXPECT_EQ(items.Raw(items[2]), u"cc=\u08FE\u08FF");
    // Each item keeps a name hash and a value hash built from the bare name and the bare value
    // text.
    EXPECT_EQ(items[1].nameHash, NameHash32(u"b", true));
    EXPECT_EQ(items[1].valueHash, SpanHash(u"x y", 0));
    EXPECT_EQ(StatesOf(items), (States{2, 2, 2}));

    // Each split refills the items: the Empty list and an element without attributes both leave
    // none.
    SplitAttributes(e, AttributeList::Empty, Settings(), items);
    EXPECT_EQ(items.size(), 0u);
    SplitAttributes(Element(u"e", {}), AttributeList::Filled, Settings(), items);
    EXPECT_EQ(items.size(), 0u);
}

TEST_F(AttributePairingTest, SplitStopsAtACutAttributeAndAtCapacity)
{
    XMLNode& cut = Element(u"e", {{u"a", u"1"}, {u"b", u"2"}});
    cut.attrTextLength -= 1;  // the list was cut inside the last value
    AttributeItems items;
    SplitAttributes(cut, AttributeList::Filled, Settings(), items);
    // Only the complete first attribute is kept; the cut one is dropped whole.
    EXPECT_EQ(items.size(), 1u);
    cut.attrTextLength = 4;  // cut after the opening quote of the first
    SplitAttributes(cut, AttributeList::Filled, Settings(), items);
    EXPECT_EQ(items.size(), 0u);

    std::vector<std::u16string> names;
    // 450 distinct names, made of a digit and a run of x's that grows every ten names; the split
    // stops at kCapacity items.
    for (int k = 0; k < 450; ++k)
        names.push_back(u"n" + std::u16string(1, u'0' + k % 10) + std::u16string(k / 10 + 1, u'x'));
    std::vector<Attr> many;
    for (const std::u16string& n : names)
        many.emplace_back(n, u"v");
    SplitAttributes(Element(u"e", many), AttributeList::Filled, Settings(), items);
    EXPECT_EQ(items.size(), AttributeItems::kCapacity);
}

// Own attributes, partner attributes and the settings, and what the element's own side shows.
struct PairCase {
    const char* why;
    std::vector<Attr> own, partner;
    // Comparison mode given to Settings: in the cases, 0 counts letter case, 2 ignores it and 1
    // ignores blanks in values.
    int mode;
    // true marks only the differing characters inside a value; false marks the whole value.
    bool highlightChars;
    // Expected runs as start, length and kind. In the cases, kind 1 marks a changed value, 2 a
    // whole unpaired attribute or changed characters, and 3 an ignored attribute.
    Runs want;
    States ownStates, partnerStates;
};

TEST_F(AttributePairingTest, PairingAndRuns)
{
    // Offsets: "v=\u08FE" is 3 units, so a first attribute's value starts at 3.
    const PairCase cases[] = {
        {"same attributes in another order", {{u"a", u"1"}, {u"b", u"2"}}, {{u"b", u"2"}, {u"a", u"1"}}, 0, false,
         {}, {0, 0}, {0, 0}},
        {"an attribute only the partner has shows nothing here", {{u"a", u"1"}}, {{u"a", u"1"}, {u"z", u"9"}}, 0,
         false, {}, {0}, {0, 2}},
        {"an attribute only this element has: the whole attribute", {{u"a", u"1"}, {u"z", u"9"}}, {{u"a", u"1"}},
         0, false, {{6, 5, 2}}, {0, 2}, {0}},
        {"12345 against 12845 by value", {{u"v", u"12345"}}, {{u"v", u"12845"}}, 0, false, {{3, 5, 1}}, {1}, {1}},
        {"12345 against 12845 by character", {{u"v", u"12345"}}, {{u"v", u"12845"}}, 0, true, {{5, 1, 2}}, {1},
         {1}},
        {"letter case of a value counts in mode 0", {{u"v", u"Abc"}}, {{u"v", u"abc"}}, 0, false, {{3, 3, 1}}, {1},
         {1}},
        {"but not in mode 2", {{u"v", u"Abc"}}, {{u"v", u"abc"}}, 2, false, {}, {0}, {0}},
        {"blanks of a value do not count in mode 1", {{u"v", u"a b"}}, {{u"v", u"ab"}}, 1, true, {}, {0}, {0}},
        {"names of different length never pair", {{u"ab", u"1"}}, {{u"a", u"1"}}, 0, false, {{0, 6, 2}}, {2}, {2}},
        {"a duplicate name pairs in order", {{u"a", u"1"}, {u"a", u"2"}}, {{u"a", u"1"}, {u"a", u"3"}}, 0, false,
         {{9, 1, 1}}, {0, 1}, {0, 1}},
        {"two changed values side by side stay two runs", {{u"a", u"1"}, {u"b", u"2"}},
         {{u"a", u"7"}, {u"b", u"8"}}, 0, false, {{3, 1, 1}, {9, 1, 1}}, {1, 1}, {1, 1}},
    };
    // Worked offsets: 12345 against 12845 differs in its third digit, at 3 + 2 = 5. The second of
    // two attributes starts at 6, so its value starts at 9. An unpaired z=9 after a=1 covers 5
    // units from 6.
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.why);
        XMLNode& own = Element(u"e", c.own);
        Link(own, Element(u"e", c.partner));
        AttributePair pair;
        SplitPair(own, AttributeList::Filled, Settings(c.mode, c.highlightChars), pair);
        // Both elements are linked, so SplitPair builds the pair.
        ASSERT_TRUE(pair.built);
        HighlightRuns runs;
        // PairAttributes returns the number of runs it wrote.
        EXPECT_EQ(PairAttributes(pair, Settings(c.mode, c.highlightChars), &runs), c.want.size());
        EXPECT_EQ(RunsOf(runs), c.want);
        EXPECT_EQ(StatesOf(pair.own), c.ownStates);
        EXPECT_EQ(StatesOf(pair.partner), c.partnerStates);
        // Pairing again gives the same runs.
        EXPECT_EQ(PairAttributes(pair, Settings(c.mode, c.highlightChars), &runs), c.want.size());
        EXPECT_EQ(RunsOf(runs), c.want);
    }
}

TEST_F(AttributePairingTest, NamesPairWithoutCaseWhenAttributeNamesIgnoreCase)
{
    // With this option off, attribute names compare without case, so Id pairs with ID and their
    // equal values give no run.
    options.XMLAttributeCaseSensitive = 0;
    XMLNode& own = Element(u"e", {{u"Id", u"1"}});
    Link(own, Element(u"e", {{u"ID", u"1"}}));
    AttributePair pair;
    SplitPair(own, AttributeList::Filled, Settings(), pair);
    HighlightRuns runs;
    EXPECT_EQ(PairAttributes(pair, Settings(), &runs), 0u);
    EXPECT_EQ(StatesOf(pair.own), (States{0}));
}

TEST_F(AttributePairingTest, IgnoredAttributesShowAsIgnored)
{
    // stamp becomes a commonly ignored attribute and the rule text names secret for element e; the
    // flags on each element decide which of them is ignored.
    ASSERT_EQ(rules.IgnoreRules().SetAttributes(rules.IgnoreRules().CommonIgnored(), u"stamp"), RuleResult::Done);
    ASSERT_EQ(rules.IgnoreRules().AddRuleFromText(u"e 4 secret"), RuleResult::Done);
    const std::vector<Attr> attrs = {{u"stamp", u"1"}, {u"secret", u"x"}, {u"a", u"1"}};
    const std::vector<Attr> other = {{u"stamp", u"2"}, {u"secret", u"y"}, {u"a", u"2"}};
    struct Case {
        const char* why;
        uint8_t ignoreFlags;
        Runs want;
        States states;
    };
    const Case cases[] = {
        {"flags not set: everything compares", 0, {{7, 1, 1}, {18, 1, 1}, {24, 1, 1}}, {1, 1, 1}},
        {"a common ignored attribute was dropped", kIgnoreAttributeDropped, {{0, 9, 3}, {18, 1, 1}, {24, 1, 1}},
         {3, 1, 1}},
        {"the rule's specified attributes", kIgnoreSpecifiedAttributes, {{7, 1, 1}, {10, 10, 3}, {24, 1, 1}},
         {1, 3, 1}},
        {"both", kIgnoreAttributeDropped | kIgnoreSpecifiedAttributes, {{0, 9, 3}, {10, 10, 3}, {24, 1, 1}},
         {3, 3, 1}},
        {"all attributes ignored: no runs", kIgnoreAttributes, {}, {2, 2, 2}},
    };
    // stamp spans 0 to 9 with its value at 7, secret spans 10 to 20 with its value at 18, and a
    // starts at 21 with its value at 24. With kIgnoreAttributes no attribute is compared and every
    // state stays 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XMLNode& own = Element(u"e", attrs);
        XMLNode& partner = Element(u"e", other);
        own.ignoreFlags = partner.ignoreFlags = c.ignoreFlags;
        Link(own, partner);
        AttributePair pair;
        SplitPair(own, AttributeList::Filled, Settings(), pair);
        HighlightRuns runs;
        PairAttributes(pair, Settings(), &runs);
        EXPECT_EQ(RunsOf(runs), c.want);
        EXPECT_EQ(StatesOf(pair.own), c.states);
    }
}

TEST_F(AttributePairingTest, WithoutPartnerNothingIsBuilt)
{
    // No partner is linked, so SplitPair leaves built false.
    XMLNode& alone = Element(u"e", {{u"a", u"1"}}, u"text");
    AttributePair pair;
    SplitPair(alone, AttributeList::Filled, Settings(), pair);
    EXPECT_FALSE(pair.built);
    HighlightRuns runs;
    // A leftover run shows that PairAttributes empties the runs even when it has nothing to pair.
    AddRun(runs, 0, 1, kRunChangedChars);
    EXPECT_EQ(PairAttributes(pair, Settings(), &runs), 0u);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(TextRuns(pair, Settings(), runs), 0u);
}

TEST_F(AttributePairingTest, CollectListsChangedAndUnpairedAttributes)
{
    XMLNode& own = Element(u"e", {{u"xmlns:p", u"urn:p"}, {u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}});
    Link(own, Element(u"e", {{u"a", u"1"}, {u"b", u"9"}, {u"d", u"4"}}));
    AttributePair pair;
    SplitPair(own, AttributeList::Filled, Settings(), pair);
    // With nullptr for the runs, pairing still sets the item states that CollectAttributes reads.
    PairAttributes(pair, Settings(), nullptr);
    std::u16string out;
    // Lists each attribute whose state is not a match after a space: the declaration xmlns:p and
    // c, which the partner lacks, and b, whose value changed; a matches and is left out. It
    // returns the length written and rewrites out on each call.
    const size_t length = CollectAttributes(pair.own, out, Declarations::IfChanged);
    EXPECT_EQ(length, out.size());
    EXPECT_EQ(out, u" xmlns:p=\u08FEurn:p\u08FF b=\u08FE2\u08FF c=\u08FE3\u08FF");
    CollectAttributes(pair.own, out, Declarations::Always);  // the namespace declaration is listed once
    EXPECT_EQ(out, u" xmlns:p=\u08FEurn:p\u08FF b=\u08FE2\u08FF c=\u08FE3\u08FF");
    // From the partner's side: b's other value and d, which the own element lacks.
    CollectAttributes(pair.partner, out, Declarations::IfChanged);
    EXPECT_EQ(out, u" b=\u08FE9\u08FF d=\u08FE4\u08FF");
}

TEST_F(AttributePairingTest, CollectNamespaceDeclarationsOnlyWhenAsked)
{
    XMLNode& own = Element(u"e", {{u"xmlns", u"urn:d"}, {u"a", u"1"}});
    Link(own, Element(u"e", {{u"xmlns", u"urn:d"}, {u"a", u"1"}}));
    AttributePair pair;
    SplitPair(own, AttributeList::Filled, Settings(), pair);
    PairAttributes(pair, Settings(), nullptr);
    std::u16string out;
    // Equal declarations on both sides: IfChanged lists nothing, and Always lists xmlns alone: "
    // xmlns=" is 7 units, the two quotes 2 and "urn:d" 5, 14 in all.
    EXPECT_EQ(CollectAttributes(pair.own, out, Declarations::IfChanged), 0u);
    EXPECT_EQ(CollectAttributes(pair.own, out, Declarations::Always), 14u);
}

TEST_F(AttributePairingTest, CollectStopsAfterTheLimitWithoutCuttingAnAttribute)
{
    const std::u16string value(95, u'v');  // " nNN=" + quotes + value: 102 units each
    std::vector<std::u16string> names;
    for (int k = 10; k < 60; ++k)
        names.push_back(u"n" + std::u16string(1, u'0' + k / 10) + std::u16string(1, u'0' + k % 10));
    std::vector<Attr> attrs;
    for (const std::u16string& n : names)
        attrs.emplace_back(n, value);
    const XMLNode& e = Element(u"e", attrs);
    AttributeItems items;
    SplitAttributes(e, AttributeList::Filled, Settings(), items);  // all unpaired
    std::u16string out;
    // 37 attributes make 3774 units, below the limit; the 38th goes beyond it and ends the list.
    EXPECT_EQ(CollectAttributes(items, out, Declarations::IfChanged), 38u * 102u);
    // The output ends on a closing quote, so the 38th attribute, which crosses the limit, is
    // written whole.
    EXPECT_EQ(out.back(), kAttrCloseQuote);
}

struct TextCase {
    const char* why;
    std::u16string_view own, partner;
    uint8_t ownFlags, partnerFlags;
    bool highlightChars;
    Runs want;
};

TEST_F(AttributePairingTest, TextRunsOfTheElementsText)
{
    const TextCase cases[] = {
        {"12345 against 12845 by character", u"12345", u"12845", 0, 0, true, {{2, 1, 2}}},
        {"12345 against 12845 by word", u"12345", u"12845", 0, 0, false, {{0, 5, 2}}},
        {"an inserted word", u"one two three", u"one three", 0, 0, false, {{4, 3, 2}}},
        {"partner text ignored, by character: all of it", u"ab cd", u"ab cd", 0, kIgnoreText, true, {{0, 5, 2}}},
        {"partner text ignored, by word: every word", u"ab cd", u"ab cd", 0, kIgnoreText, false,
         {{0, 2, 2}, {3, 2, 2}}},
        {"partner without text", u"ab", u"", 0, 0, false, {{0, 2, 2}}},
        {"own text ignored", u"ab", u"cd", kIgnoreText, 0, true, {}},
        {"no own text", u"", u"cd", 0, 0, true, {}},
    };
    // By character only the differing unit, 3 at offset 2, is marked; by word the whole word. When
    // the partner's text is ignored, all the own text shows as changed: by character as one run,
    // by word as one run per word. Own text that is ignored or empty gives no runs.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.why);
        XMLNode& own = Element(u"e", {}, c.own);
        XMLNode& partner = Element(u"e", {}, c.partner);
        own.ignoreFlags = c.ownFlags;
        partner.ignoreFlags = c.partnerFlags;
        Link(own, partner);
        AttributePair pair;
        // The Empty attribute list leaves only the text to compare.
        SplitPair(own, AttributeList::Empty, Settings(0, c.highlightChars), pair);
        HighlightRuns runs;
        // TextRuns returns the number of runs it wrote.
        EXPECT_EQ(TextRuns(pair, Settings(0, c.highlightChars), runs), c.want.size());
        EXPECT_EQ(RunsOf(runs), c.want);
    }
}

}  // namespace
}  // namespace velmark::test
