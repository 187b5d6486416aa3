/*
 * Calls ResolveIgnoreState directly on hand-built title elements. It checks the state returned and
 * stored, the rule kind written into the low four flag bits, and the text and attribute hashes and
 * weights that get cleared. Cases cover each rule kind by short and full name, the condition bits
 * a load would have left, and states set by the user or passed down from the parent as the second
 * argument.
 */
#include "tests/engine/rules/RuleFixture.h"

#include <string>

namespace velmark::test {
namespace {

class ResolveIgnoreStateTest : public RuleFixture {
protected:
    void SetUp() override
    {
        catalog = Add(nullptr, u"catalog");
        book = Add(catalog, u"book");
        bookTitle = Add(book, u"title");
        catalogTitle = Add(catalog, u"title");
    }
    // Gives the element non-zero hashes and weights, as a load would.
    static void Fill(XMLNode& n)
    {
        for (int m = 0; m < kModes; ++m) {
            // Distinct values per mode mean a check on one mode, such as TextHash(1) == 101, shows
            // that the hash was left alone.
            n.TextHashRef(m) = 100 + m;
            n.AttrHashRef(m) = 200 + m;
        }
        n.textWeight = 3;
        n.attrWeight = 5;
    }
    XMLNode* catalog = nullptr;
    XMLNode* book = nullptr;
    XMLNode* bookTitle = nullptr;
    XMLNode* catalogTitle = nullptr;
};

TEST_F(ResolveIgnoreStateTest, EachKindByShortAndFullName)
{
    for (const bool full : {false, true}) {
        for (uint8_t kind = 0; kind <= IgnoreRule::kLastKind; ++kind) {
            const std::string line = std::string(full ? "catalog>book>title " : "title ") + char('0' + kind);
            SCOPED_TRACE(line);
            Table().Clear();
            ASSERT_EQ(Table().AddRuleFromText(std::u16string(line.begin(), line.end())), RuleResult::Done);
            for (XMLNode* n : {bookTitle, catalogTitle}) {
                // The full path reaches only the book's title; the short name reaches both titles.
                const bool ruled = n == bookTitle || !full;
                SCOPED_TRACE(ruled ? "ruled element" : "element the rule does not name");
                Fill(*n);
                // Flags and state are reset so each call starts from an unresolved element.
                n->ignoreFlags = 0;
                n->ignoreState = 0;
                const uint8_t state = rules.ResolveIgnoreState(*n, 0);
                // Only kind 0 ignores the element entirely; other kinds keep it compared and strip
                // only parts of it.
                EXPECT_EQ(state, ruled && kind == 0 ? kIgnoredEntire : kCompared);
                EXPECT_EQ(n->ignoreState, state);
                EXPECT_EQ(n->ignoreFlags & 0x0F, ruled ? kind : 0);
                // Bit 1 of the kind clears the text hash and weight, and bit 2 clears the
                // attribute ones; kind 3 clears both.
                const bool textGone = ruled && (kind & 1);
                const bool attrGone = ruled && (kind & 2);
                EXPECT_EQ(n->TextHash(1), textGone ? 0u : 101u);
                EXPECT_EQ(n->textWeight, textGone ? 0u : 3u);
                EXPECT_EQ(n->AttrHash(3), attrGone ? 0u : 203u);
                EXPECT_EQ(n->attrWeight, attrGone ? 0u : 5u);
            }
        }
    }
}

TEST_F(ResolveIgnoreStateTest, ConditionDecidesWhetherTheRuleApplies)
{
    struct Case {
        const char* why;
        uint8_t loadFlags;  // what the load left in ignoreFlags
        uint8_t ignoreIfMissing;
        bool applies;
    };
    const Case cases[] = {
        {"evaluated, applies", kConditionEvaluated | kConditionApplies, 0, true},
        {"evaluated, does not apply", kConditionEvaluated, 1, false},
        {"target absent, ignore if not exist", kIgnoreAttributeDropped, 1, true},
        {"target absent", 0, 0, false},
    };
    // Kinds 0, 1 and 3 give the entire, text-only and text-plus-attribute outcomes.
    for (const uint8_t kind : {0, 1, 3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + ", kind " + char('0' + kind));
            Table().Clear();
            const std::string line = "title " + std::string(1, char('0' + kind));
            ASSERT_EQ(Table().AddRuleFromText(std::u16string(line.begin(), line.end())), RuleResult::Done);
            // The condition is set from values rather than text, and only its ignore-if-missing
            // setting changes between cases.
            Table().SetCondition(Table().At(0), u"currency", 0, Condition::kEquals, c.ignoreIfMissing, u"EUR");
            Fill(*catalogTitle);
            catalogTitle->ignoreState = 0;
            // These flags stand in for what a load left, so the outcome rests on them and on
            // ignoreIfMissing.
            catalogTitle->ignoreFlags = c.loadFlags;
            const uint8_t state = rules.ResolveIgnoreState(*catalogTitle, 0);
            EXPECT_EQ(state, c.applies && kind == 0 ? kIgnoredEntire : kCompared);
            EXPECT_EQ(catalogTitle->ignoreFlags & 0x0F, c.applies ? kind : 0);
            // The high four bits come back as the load left them; only the kind bits change.
            EXPECT_EQ(catalogTitle->ignoreFlags & 0xF0, c.loadFlags & 0xF0);
            EXPECT_EQ(catalogTitle->textWeight, c.applies && (kind & 1) ? 0u : 3u);
        }
    }
}

TEST_F(ResolveIgnoreStateTest, UserMarksAndInheritedStates)
{
    ASSERT_EQ(Table().AddRuleFromText(u"title 0"), RuleResult::Done);
    Table().SetCondition(Table().At(0), u"currency", 0, Condition::kEquals, 0, u"EUR");  // never holds here

    struct Case {
        const char* why;
        uint8_t state;
        uint8_t flags;
        uint8_t inherited;
        uint8_t wantState;
        uint8_t wantLowFlags;
    };
    // The condition never holds, so these results come only from the given state, flags and
    // inherited state. A node marked alone becomes below-marked, an inherited ignored or marked
    // state passes down, a kind set by the user stays in the flags, and a just-ruled node resolves
    // to compared.
    const Case cases[] = {
        {"marked alone becomes below-marked", kIgnoredAlone, 0, 0, kIgnoredBelowMarked, 0},
        {"below-marked stays", kIgnoredBelowMarked, 0, 0, kIgnoredBelowMarked, 0},
        {"inside an ignored element", kCompared, 0, kIgnoredEntire, kIgnoredEntire, 0},
        {"inside a marked element", kCompared, 0, kIgnoredBelowMarked, kIgnoredBelowMarked, 0},
        {"kind set by the user for this element", kCompared, kIgnoreSetByUser | kIgnoreText, 0, kCompared,
         kIgnoreSetByUser | kIgnoreText},
        {"a rule just added", kJustRuled, 0, 0, kCompared, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        catalogTitle->ignoreState = c.state;
        catalogTitle->ignoreFlags = c.flags;
        EXPECT_EQ(rules.ResolveIgnoreState(*catalogTitle, c.inherited), c.wantState);
        EXPECT_EQ(catalogTitle->ignoreFlags & 0x0F, c.wantLowFlags);
    }
}

}  // namespace
}  // namespace velmark::test
