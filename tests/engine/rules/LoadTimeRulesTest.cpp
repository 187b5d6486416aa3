/*
 * Loads small XML strings through rule hooks and checks what the rules leave on the loaded nodes:
 * which attributes reach the attribute hash and weight, which condition bits are set, and which
 * key attribute values are recorded. A derived fixture builds pairs of documents that differ in
 * one title. It compares them under every rule kind, short and full name, condition mode and load
 * variant, and checks the difference, ignored and descendant counts. The fixture's Rules last
 * across cases and loads, so each case clears them before adding its own rule.
 */
#include "engine/compare/Comparison.h"
#include "engine/rules/RuleHooks.h"
#include "tests/engine/TestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace velmark::test {
namespace {

// Rules over the names every test tree shares, and loads that apply them.
class LoadTimeRulesTest : public ::testing::Test {
protected:
    CompareOptions options;
    // Rules read names from SharedNames(), the same table the Loader in the derived test takes.
    Rules rules{SharedNames(), options};
    // The hooks are passed to each load, so the rules act on elements while the tree is built.
    RuleHooks hooks{rules};

    std::unique_ptr<XMLTree> Load(std::string_view xml) { return LoadFromString(xml, options, &hooks); }
    // Adds one ignore rule from its text, which only has to succeed, and then sets the condition
    // text when one is given, which must return Done.
    void Rule(std::u16string_view line, std::u16string_view condition = {})
    {
        ASSERT_TRUE(Succeeded(rules.IgnoreRules().AddRuleFromText(line)));
        if (!condition.empty()) {
            ASSERT_EQ(rules.IgnoreRules().SetConditionFromText(condition), RuleResult::Done);
        }
    }
    // The first child of the root.
    static XMLNode& First(const std::unique_ptr<XMLTree>& t) { return *t->root->firstChild; }
};

TEST_F(LoadTimeRulesTest, CommonIgnoredAttributesAreHashedNowhere)
{
    // id and guid become commonly ignored attributes, so they are left out of every element's
    // attribute hash and weight.
    ASSERT_EQ(rules.IgnoreRules().SetAttributes(rules.IgnoreRules().CommonIgnored(), u"id guid"), RuleResult::Done);
    const auto a = Load(R"(<r><b id="1" x="2"/></r>)");
    const auto b = Load(R"(<r><b id="9" x="2"/></r>)");
    const auto c = Load(R"(<r><b x="2"/></r>)");
    // Only x counts: a different id, or no id at all, gives the same hash.
    EXPECT_EQ(First(a).AttrHash(0), First(b).AttrHash(0));
    EXPECT_EQ(First(a).AttrHash(0), First(c).AttrHash(0));
    EXPECT_EQ(First(a).attrWeight, First(c).attrWeight);
    // The dropped flag marks only an element that actually lost an attribute.
    EXPECT_TRUE(First(a).ignoreFlags & kIgnoreAttributeDropped);
    EXPECT_FALSE(First(c).ignoreFlags & kIgnoreAttributeDropped);
    // The attribute text still shows every attribute.
    EXPECT_NE(First(a).AttrText().find(u"id="), std::u16string_view::npos);
}

TEST_F(LoadTimeRulesTest, ConditionsAreDecidedOnAttributesAndText)
{
    struct Case {
        const char* why;
        std::u16string_view condition;
        const char* xml;
        uint8_t flags;  // the condition bits the load leaves on <b>
    };
    // Across these cases, 0x80 is set whenever the load decided the condition and 0x40 is added
    // when it held, while an absent attribute leaves both clear. In the c2 case the condition is
    // decided on c, and the later attribute does not change that.
    const Case cases[] = {
        {"attribute equals", u"c 0 3 0 skip", R"(<r><b c="skip"/></r>)", 0xC0},
        {"attribute differs", u"c 0 3 0 skip", R"(<r><b c="keep"/></r>)", 0x80},
        {"attribute absent", u"c 0 3 0 skip", R"(<r><b d="skip"/></r>)", 0},
        {"not equals", u"c 1 3 0 abc", R"(<r><b c="abd"/></r>)", 0xC0},
        {"value typed with blanks", u"c 0 3 0 a b", R"(<r><b c="a b"/></r>)", 0x80},
        {"first decision wins", u"c 0 4 0 x", R"(<r><b c="y" c2="x"/></r>)", 0x80},
        {"text contains ignoring case", u"$TEXT$ 0 6 0 SKIP", R"(<r><b c="1">to skip</b></r>)", 0xC0},
        {"text length", u"$TEXT$ 0 1 0 3", R"(<r><b>long</b></r>)", 0x80},
        {"no text", u"$TEXT$ 0 1 0 3", R"(<r><b/></r>)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Rules last across cases, so each case starts from an empty set.
        rules.Clear();
        Rule(u"b 1", c.condition);
        const auto t = Load(c.xml);
        // The load sets only condition bits; the kind bits in the low nibble stay clear, and so do
        // the root's flags.
        EXPECT_EQ(First(t).ignoreFlags & 0xC0, c.flags);
        EXPECT_EQ(First(t).ignoreFlags & 0x0F, 0);
        EXPECT_EQ(t->root->ignoreFlags, 0);
    }
}

TEST_F(LoadTimeRulesTest, SpecifiedAttributesFollowTheCondition)
{
    struct Case {
        const char* why;
        std::u16string_view condition;  // empty: none
        const char* left;
        const char* right;
        bool equal;  // attrHash of <b> equal on both sides
    };
    // With a kind-4 rule on b listing id, the id attribute leaves the hash only where the rule
    // applies: with no condition, when the condition holds, or when the target is absent and the
    // condition asks to ignore it then. A text condition is decided only at the end tag, yet the
    // attributes still come out equal.
    const Case cases[] = {
        {"no condition", u"", R"(<r><b id="1" v="x"/></r>)", R"(<r><b id="2" v="x"/></r>)", true},
        {"no condition, other attribute differs", u"", R"(<r><b id="1" v="xx"/></r>)", R"(<r><b id="1" v="yy"/></r>)",
         false},
        {"condition holds", u"type 0 3 0 skip", R"(<r><b type="skip" id="1"/></r>)",
         R"(<r><b type="skip" id="2"/></r>)", true},
        {"condition fails: all attributes compare", u"type 0 3 0 skip", R"(<r><b type="keep" id="1"/></r>)",
         R"(<r><b type="keep" id="2"/></r>)", false},
        {"target absent", u"type 0 3 0 skip", R"(<r><b id="1"/></r>)", R"(<r><b id="2"/></r>)", false},
        {"target absent, ignore if not exist", u"type 0 3 1 skip", R"(<r><b id="1"/></r>)", R"(<r><b id="2"/></r>)",
         true},
        {"text condition decided at the end tag", u"$TEXT$ 0 3 0 same", R"(<r><b id="1">same</b></r>)",
         R"(<r><b id="2">same</b></r>)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        rules.Clear();
        Rule(u"b 4 id", c.condition);
        const auto l = Load(c.left);
        const auto r = Load(c.right);
        EXPECT_EQ(First(l).AttrHash(0) == First(r).AttrHash(0), c.equal);
        // The loads leave no partner link on either side.
        EXPECT_FALSE(First(l).partnerIsShadow);
        EXPECT_EQ(First(l).partner, nullptr);
    }
    // Without any rule the same pair differs: the hashes above come from the rule.
    rules.Clear();
    EXPECT_NE(First(Load(cases[0].left)).AttrHash(0), First(Load(cases[0].right)).AttrHash(0));
}

TEST_F(LoadTimeRulesTest, KeyAttributeValueIsRecordedOnItsElementKindOnly)
{
    // The key attribute code applies only to b directly under r.
    ASSERT_EQ(rules.KeyAttribute().SetFromText(u"r>b|code"), RuleResult::Done);
    const auto a = Load(R"(<r><b code="A" x="1"/><c code="A"/><b x="1"/></r>)");
    const auto b = Load(R"(<r><b x="2" code="A"/></r>)");
    const auto c = Load(R"(<r><b code="B" x="1"/></r>)");
    const XMLNode& ab = First(a);
    // Only the first b gets a value: c has code but is another element kind, and the second b has
    // no code.
    ASSERT_NE(ab.KeyAttrHash(), nullptr);
    EXPECT_EQ(ab.nextSibling->KeyAttrHash(), nullptr);
    EXPECT_EQ(ab.nextSibling->nextSibling->KeyAttrHash(), nullptr);
    // For each mode the value depends on code alone: attribute order and the differing x leave it
    // equal, while code B changes it.
    for (int m = 0; m < kModes; ++m) {
        EXPECT_EQ(ab.KeyAttrHash()[m], First(b).KeyAttrHash()[m]);
        EXPECT_NE(ab.KeyAttrHash()[m], First(c).KeyAttrHash()[m]);
    }

    // An attribute that is not hashed into the element gives no key value.
    ASSERT_EQ(rules.IgnoreRules().SetAttributes(rules.IgnoreRules().CommonIgnored(), u"code"), RuleResult::Done);
    EXPECT_EQ(First(Load(R"(<r><b code="A"/></r>)")).KeyAttrHash(), nullptr);
    rules.IgnoreRules().Clear();
    // A kind-4 rule that lists code drops code from the hash in the same way, so it also removes
    // the key value.
    Rule(u"b 4 code");
    EXPECT_EQ(First(Load(R"(<r><b code="A"/></r>)")).KeyAttrHash(), nullptr);
}

// Two documents that differ in one title, compared under one rule for that title.
class RuleComparisonTest : public LoadTimeRulesTest {
protected:
    enum class Where { BookTitle, TopTitle };
    enum class Diff { Text, Attribute, Both };
    enum class Cond { None, Holds, Fails };

    // Builds a catalog holding a book (id, text Alpha, a title), a top-level title and a price.
    // Only the title chosen by where differs, and only when changed is true. Attribute c is keep
    // when the condition is meant to fail and skip otherwise, matching the condition text the test
    // sets.
    static std::string Document(Where where, Diff diff, Cond cond, bool changed)
    {
        const std::string c = cond == Cond::Fails ? "keep" : "skip";
        auto title = [&](bool here) {
            // diff picks what changes: the tag attribute, the text, or both. For example, Both
            // with changed gives tag="two" and text Two.
            const bool attr = here && changed && diff != Diff::Text;
            const bool text = here && changed && diff != Diff::Attribute;
            return "<title c=\"" + c + "\" tag=\"" + (attr ? "two" : "one") + "\">" + (text ? "Two" : "One") + "</title>";
        };
        return "<catalog><book id=\"1\">Alpha" + title(where == Where::BookTitle) + "</book>" +
               title(where == Where::TopTitle) + "<price>3</price></catalog>";
    }
    // Tells whether a rule kind hides a difference: kind 0 covers everything, bit 1 covers text,
    // and bit 2 or 4 covers attributes. For example, kind 5 has bits 1 and 4 and covers Text,
    // Attribute and Both, while kind 2 covers only Attribute.
    static bool Covers(uint8_t kind, Diff diff)
    {
        const bool text = kind == 0 || (kind & 1);
        const bool attr = kind == 0 || (kind & 2) || (kind & 4);
        return diff == Diff::Text ? text : diff == Diff::Attribute ? attr : text && attr;
    }
};

TEST_F(RuleComparisonTest, EachKindByShortAndFullNameWithAndWithoutCondition)
{
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    for (const LoadVariant variant : {LoadVariant::Visual, LoadVariant::Library}) {
        // One loader for all documents of a variant: making a reader is the slow part of a load.
        Loader loader(options, SharedNames(), router, variant);
        // The hooks decide ignore states while loading for the library variant and after loading
        // for the visual one.
        const IgnoreStates decided = variant == LoadVariant::Library ? IgnoreStates::WhileLoading : IgnoreStates::AfterLoading;
        RuleHooks loadHooks(rules, decided);
        loader.SetHooks(&loadHooks);
        auto load = [&](const std::string& xml) {
            auto tree = std::make_unique<XMLTree>();
            EXPECT_EQ(loader.LoadBuffer(xml, u"test.xml", *tree), LoadOutcome::Loaded);
            return tree;
        };
        // Runs every kind, name form, condition mode, title position and difference kind, for both
        // variants.
        for (uint8_t kind = 0; kind <= IgnoreRule::kLastKind; ++kind)
            for (const bool full : {false, true})
                for (const Cond cond : {Cond::None, Cond::Holds, Cond::Fails})
                    for (const Where where : {Where::BookTitle, Where::TopTitle})
                        for (const Diff diff : {Diff::Text, Diff::Attribute, Diff::Both}) {
                            // For example, full with kind 5 gives "catalog>book>title 5 tag";
                            // kinds from 4 up name the tag attribute.
                            std::string line = std::string(full ? "catalog>book>title " : "title ") + char('0' + kind);
                            if (kind >= 4)
                                line += " tag";
                            SCOPED_TRACE(line + (variant == LoadVariant::Library ? ", library" : ", visual") +
                                         ", condition " + std::to_string(int(cond)) + ", title " +
                                         std::to_string(int(where)) + ", difference " + std::to_string(int(diff)));
                            rules.Clear();
                            Rule(std::u16string(line.begin(), line.end()),
                                 cond == Cond::None ? u"" : u"c 0 3 0 skip");
                            // The left document is unchanged and the right one carries the
                            // difference.
                            const auto left = load(Document(where, diff, cond, false));
                            const auto right = load(Document(where, diff, cond, true));

                            Comparison comparison(options, rules);
                            comparison.CompareDocuments(left->root, right->root, variant == LoadVariant::Visual);
                            // The full path names only the book's title, while the short name
                            // names both titles.
                            const bool matches = !full || where == Where::BookTitle;
                            // The difference is hidden when the rule reaches the changed title,
                            // its condition does not fail, and its kind covers what changed.
                            const bool hidden = matches && cond != Cond::Fails && Covers(kind, diff);
                            EXPECT_EQ(comparison.Counters().different == 0, hidden);
                            // Titles ignored entirely: the book's, or both, on each side.
                            const bool entire = cond != Cond::Fails && kind == 0;
                            // Each side has two titles. Kind 0 on the short name ignores both on
                            // each side, 4 in all; on the full name it ignores only the book's
                            // title, 2 in all.
                            const uint32_t ignoredTitles = entire ? (full ? 2u : 4u) : 0u;
                            if (variant == LoadVariant::Visual) {
                                // The ignored count is checked only for the visual variant.
                                EXPECT_EQ(comparison.Counters().ignored, ignoredTitles);
                            }
                            // catalog has four descendants (book, its title, the top title and
                            // price), and each side loses half the ignored titles. That gives 4 -
                            // 4/2 = 2 for the short name and 4 - 2/2 = 3 for the full name.
                            EXPECT_EQ(left->root->descendantCount, 4u - ignoredTitles / 2);
                        }
    }
}

}  // namespace
}  // namespace velmark::test
