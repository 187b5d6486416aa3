/*
 * Tests the ignore rule table held by the fixture's rules. Rule lines are read as a path, an
 * optional kind from 0 to 5 and, for kinds 4 and 5, attribute names; a path is one element name
 * that matches anywhere or a '>'-joined chain that matches only there. AddRuleFromText,
 * AddRuleForElement and FindRule set the current rule, which SetKind and SetConditionFromText act
 * on. Changes that touch kinds 4 or 5, setting or removing a condition, and Clear raise
 * rules.ReloadNeeded(), so cases reset that flag before the step they check.
 */
#include "tests/engine/rules/RuleFixture.h"

#include <string>

namespace velmark::test {
namespace {

class IgnoreRuleTableTest : public RuleFixture {
protected:
    // catalog > book > title, catalog > title
    void SetUp() override
    {
        // The two "title" elements share a name but not a path, which is what separates short-name
        // rules from full-path ones below.
        catalog = Add(nullptr, u"catalog");
        book = Add(catalog, u"book");
        bookTitle = Add(book, u"title");
        catalogTitle = Add(catalog, u"title");
    }
    XMLNode* catalog = nullptr;
    XMLNode* book = nullptr;
    XMLNode* bookTitle = nullptr;
    XMLNode* catalogTitle = nullptr;
};

TEST_F(IgnoreRuleTableTest, PathsGiveThePairsElementsCarry)
{
    // Blanks and tabs around segments are ignored, so this resolves to the same key the book's
    // title carries.
    const auto full = ResolvePath(u" catalog >book>\ttitle ", names, true);
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, KeyOf(*bookTitle));
    // A single name gives a key whose two parts are both that name's id.
    EXPECT_EQ(*ResolvePath(u"title", names, true), (PathKey{bookTitle->NameId(), bookTitle->NameId()}));
    EXPECT_EQ(FullPath(*bookTitle), u"catalog>book>title");
    // An empty or blank path, an empty segment and a leading or trailing '>' are all refused.
    for (const std::u16string_view bad : {u"", u"  ", u"a>>b", u">a", u"a>", u"a> >b"}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        EXPECT_FALSE(ResolvePath(bad, names, true));
    }
    // Names no document contains are interned all the same.
    EXPECT_TRUE(ResolvePath(u"nowhere>else", names, true));
}

TEST_F(IgnoreRuleTableTest, ShortNameMatchesEverywhereFullPathOnlyThere)
{
    ASSERT_EQ(Table().AddRuleFromText(u"catalog>book>title 1"), RuleResult::Done);
    EXPECT_TRUE(Table().FindRule(*bookTitle));
    EXPECT_FALSE(Table().FindRule(*catalogTitle));
    // The failed lookup of the catalog's title left no current rule: FindRule makes its result
    // current, or clears it when nothing matches.
    EXPECT_EQ(Table().Current(), nullptr);

    ASSERT_EQ(Table().AddRuleFromText(u"title 2"), RuleResult::Done);
    EXPECT_EQ(Table().FindRule(*catalogTitle)->kind, 2);
    EXPECT_EQ(Table().Current(), &Table().At(1));
    // Both match the book's title: the first in table order wins, whatever was looked up last.
    EXPECT_EQ(Table().FindRule(*bookTitle)->kind, 1);
    EXPECT_EQ(Table().FindRule(*catalogTitle)->kind, 2);
    EXPECT_EQ(Table().FindRule(*bookTitle)->kind, 1);
    EXPECT_FALSE(Table().FindRule(*book));
}

TEST_F(IgnoreRuleTableTest, FullPathOfTheDocumentElementIsItsShortName)
{
    ASSERT_EQ(Table().AddRuleFromText(u"catalog"), RuleResult::Done);
    // The document element's full path is just its name, so the rule is kept as a short-name rule,
    // and "catalog 3" then repeats it and is refused as a duplicate.
    EXPECT_FALSE(Table().At(0).ByFullName());
    EXPECT_EQ(Table().AddRuleFromText(u"catalog 3"), RuleResult::Duplicate);
}

TEST_F(IgnoreRuleTableTest, AddRuleFromTextReadsPathKindAndAttributes)
{
    struct Case {
        const char* why;
        std::u16string_view line;
        RuleResult result;
        uint8_t kind;
        std::u16string_view displayName;
        uint8_t attributeCount;
        bool reload;
    };
    // The words after the kind are read as attribute names only for kinds 4 and 5, and only those
    // lines raise the reload flag; blanks before the path and inside it are dropped from the
    // display name.
    const Case cases[] = {
        {"short name, kind 0", u"title", RuleResult::Done, 0, u"title", 0, false},
        {"leading blanks and a kind", u" \t catalog>book>title 3", RuleResult::Done, 3, u"catalog>book>title", 0, false},
        {"blanks inside the path are dropped", u"catalog>\tbook 1", RuleResult::Done, 1, u"catalog>book", 0, false},
        {"kind 2", u"book 2", RuleResult::Done, 2, u"book", 0, false},
        {"names after kinds 1 to 3 are not read", u"book 1 id", RuleResult::Done, 1, u"book", 0, false},
        {"kind 4 lists attributes", u"book 4 id  code", RuleResult::Done, 4, u"book", 2, true},
        {"kind 5 lists attributes", u"book   5   id", RuleResult::Done, 5, u"book", 1, true},
        {"kind 4 without names", u"book 4", RuleResult::Done, 4, u"book", 0, true},
        {"empty", u"", RuleResult::Empty, 0, u"", 0, false},
        {"blank", u" \t ", RuleResult::Empty, 0, u"", 0, false},
        {"empty segment", u"catalog>>book", RuleResult::Malformed, 0, u"", 0, false},
        {"kind above 5", u"book 6", RuleResult::Malformed, 0, u"", 0, false},
        {"negative kind", u"book -1", RuleResult::Malformed, 0, u"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Clearing the table and the flag first keeps each case's result and flag its own; a
        // refused line must leave the table empty with no current rule.
        Table().Clear();
        rules.SetReloadNeeded(false);
        EXPECT_EQ(Table().AddRuleFromText(c.line), c.result);
        EXPECT_EQ(rules.ReloadNeeded(), c.reload);
        if (c.result != RuleResult::Done) {
            EXPECT_EQ(Table().Count(), 0u);
            EXPECT_EQ(Table().Current(), nullptr);
            continue;
        }
        ASSERT_EQ(Table().Count(), 1u);
        const IgnoreRule& r = Table().At(0);
        EXPECT_EQ(Table().Current(), &r);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.displayName, c.displayName);
        EXPECT_EQ(r.attributeCount, c.attributeCount);
    }
}

TEST_F(IgnoreRuleTableTest, ListedAttributesAreHashedUnderTheAttributeCaseRule)
{
    ASSERT_EQ(Table().AddRuleFromText(u"book 4 id \tcode  x"), RuleResult::Done);
    const IgnoreRule& r = Table().At(0);
    // The attribute text is kept as written, but only "id" and "x" count as names: "\tcode" begins
    // with a tab, so "code" is not listed.
    EXPECT_EQ(r.attributeNames, u"id \tcode  x");
    EXPECT_EQ(r.attributeCount, 2);  // a name must start with a character above U+0020
    // Lookups ignore surrounding blanks and, while attribute names are case-sensitive, tell "id"
    // from "ID".
    EXPECT_TRUE(Table().ListsName(r, u" id "));
    EXPECT_FALSE(Table().ListsName(r, u"ID"));
    EXPECT_FALSE(Table().ListsName(r, u"code"));

    // The case rule applies when names are hashed, so the list is set again after the option
    // changes; hashed without case, "Id" then matches "ID". An empty list leaves no names.
    options.XMLAttributeCaseSensitive = 0;
    EXPECT_EQ(Table().SetAttributes(Table().At(0), u"Id"), RuleResult::Done);
    EXPECT_TRUE(Table().ListsName(r, u"ID"));
    EXPECT_EQ(Table().SetAttributes(Table().At(0), u""), RuleResult::Done);
    EXPECT_EQ(r.attributeCount, 0);
}

TEST_F(IgnoreRuleTableTest, CapacitiesRefuseWithoutOverflow)
{
    std::u16string many;
    for (int i = 0; i < 130; ++i) {
        std::string n = "a" + std::to_string(i) + " ";
        many.append(n.begin(), n.end());
    }
    IgnoreRule& common = Table().CommonIgnored();
    // Of the 130 names only the first kMaxAttributes are kept and Cut is reported; a127 is in and
    // a128 out, so the limit here is 128.
    EXPECT_EQ(Table().SetAttributes(common, many), RuleResult::Cut);
    EXPECT_EQ(common.attributeCount, IgnoreRule::kMaxAttributes);
    EXPECT_TRUE(Table().IsCommonIgnored(AttrHash(u"a127")));
    EXPECT_FALSE(Table().IsCommonIgnored(AttrHash(u"a128")));

    // Once kMaxRules rules exist, both a text line and an element are refused, AddRuleForElement
    // with -1, and the count stays at the limit.
    for (size_t i = 0; i < IgnoreRuleTable::kMaxRules; ++i) {
        const std::string n = "e" + std::to_string(i);
        ASSERT_EQ(Table().AddRuleFromText(std::u16string(n.begin(), n.end())), RuleResult::Done);
    }
    EXPECT_EQ(Table().AddRuleFromText(u"title"), RuleResult::Full);
    EXPECT_EQ(Table().AddRuleForElement(*bookTitle, true), -1);
    EXPECT_EQ(Table().Count(), IgnoreRuleTable::kMaxRules);
}

TEST_F(IgnoreRuleTableTest, AddRuleForElementReusesAMatchingRule)
{
    // With these flags the new rule gets kind 1; the second argument chooses the full path (true)
    // or the short name (false).
    bookTitle->ignoreFlags = kIgnoreText | kConditionEvaluated;
    EXPECT_EQ(Table().AddRuleForElement(*bookTitle, true), 0);
    EXPECT_EQ(Table().At(0).displayName, u"catalog>book>title");
    EXPECT_EQ(Table().At(0).kind, 1);
    EXPECT_TRUE(Table().At(0).ByFullName());
    EXPECT_EQ(Table().AddRuleForElement(*catalogTitle, false), 1);
    EXPECT_EQ(Table().At(1).displayName, u"title");
    // The book's title already matches the full-path rule at 0, which comes before the short-name
    // rule in table order, so that index is returned and that rule becomes current.
    EXPECT_EQ(Table().AddRuleForElement(*bookTitle, false), 0);
    EXPECT_EQ(Table().Current(), &Table().At(0));
}

TEST_F(IgnoreRuleTableTest, RemovingMovesTheLastRuleIntoThePlace)
{
    for (auto line : {u"catalog", u"book 4 id", u"title", u"price"})
        ASSERT_EQ(Table().AddRuleFromText(line), RuleResult::Done);
    rules.SetReloadNeeded(false);
    // Removing position 3 takes the last rule off; removing 1 then moves "title" from position 2
    // into 1, so the name index has to follow it.
    Table().RemoveRuleAt(3);  // the second and the fourth, highest position first
    Table().RemoveRuleAt(1);
    ASSERT_EQ(Table().Count(), 2u);
    EXPECT_EQ(Table().At(0).displayName, u"catalog");
    EXPECT_EQ(Table().At(1).displayName, u"title");
    EXPECT_TRUE(rules.ReloadNeeded());  // the removed "book" rule had kind 4
    EXPECT_EQ(Table().Current(), nullptr);
    EXPECT_TRUE(Table().FindRule(*catalogTitle));  // the name index follows the move
    // RemoveRuleForElement removes the rule that matches the element, here the short "title" rule,
    // so the catalog's title no longer matches anything.
    EXPECT_TRUE(Table().RemoveRuleForElement(*bookTitle));
    EXPECT_FALSE(Table().FindRule(*catalogTitle));
}

TEST_F(IgnoreRuleTableTest, SetKindMarksLoadTimeChanges)
{
    // SetKind works on the current rule and reports NoRule while there is none.
    EXPECT_EQ(Table().SetKind(1), RuleResult::NoRule);
    ASSERT_EQ(Table().AddRuleFromText(u"book 1"), RuleResult::Done);
    rules.SetReloadNeeded(false);
    // Going from 1 to 3 stays outside kinds 4 and 5 and needs no reload; entering 5, or leaving it
    // for 0, does. A kind above 5 is refused and the kind stays 0.
    EXPECT_EQ(Table().SetKind(3), RuleResult::Done);
    EXPECT_FALSE(rules.ReloadNeeded());
    EXPECT_EQ(Table().SetKind(5), RuleResult::Done);
    EXPECT_TRUE(rules.ReloadNeeded());
    rules.SetReloadNeeded(false);
    EXPECT_EQ(Table().SetKind(0), RuleResult::Done);
    EXPECT_TRUE(rules.ReloadNeeded());
    EXPECT_EQ(Table().SetKind(6), RuleResult::Malformed);
    EXPECT_EQ(Table().At(0).kind, 0);
}

TEST_F(IgnoreRuleTableTest, ConditionFromText)
{
    const uint32_t currency = AttrHash(u"currency");
    struct Case {
        const char* why;
        std::u16string_view line;
        RuleResult result;
        Condition want;  // compared when result is Done
    };
    // A condition line holds the target, an attribute name or $TEXT$ for the text, then the negate
    // digit, the operator from 0 to 6 and the ignore-if-missing digit, then one separating
    // character and the value, from which blanks are dropped. A text target has no name hash, and
    // a length operator's value is also read as its operand. A refused line leaves the rule
    // without a condition.
    const Case cases[] = {
        {"attribute, equals", u"currency 0 3 0 EUR", RuleResult::Done, {0, 3, 0, u"EUR", u"currency", 0, currency}},
        {"the text, contains ignoring case, blanks dropped from the value", u"$TEXT$ 1 6 1 a b",
         RuleResult::Done, {1, 6, 1, u"ab", u"", 0, 0}},
        {"length operand", u"  currency  0  2  0  12", RuleResult::Done, {0, 2, 0, u"12", u"currency", 12, currency}},
        {"value starts after one character", u"currency 0 3 0xEUR", RuleResult::Done, {0, 3, 0, u"EUR", u"currency", 0, currency}},
        {"empty value", u"currency 0 3 0 ", RuleResult::Empty, {}},
        {"blank value", u"currency 0 3 0  \t ", RuleResult::Empty, {}},
        {"missing digit", u"currency 0 3", RuleResult::Malformed, {}},
        {"operator above 6", u"currency 0 7 0 x", RuleResult::Malformed, {}},
        {"negate not a digit", u"currency x 3 0 x", RuleResult::Malformed, {}},
        {"ignoreIfMissing above 1", u"currency 0 3 2 x", RuleResult::Malformed, {}},
        {"empty line", u"", RuleResult::Empty, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Table().Clear();
        ASSERT_EQ(Table().AddRuleFromText(u"price"), RuleResult::Done);
        EXPECT_EQ(Table().SetConditionFromText(c.line), c.result);
        const auto& got = Table().At(0).condition;
        ASSERT_EQ(got.has_value(), c.result == RuleResult::Done);
        if (!got)
            continue;
        EXPECT_TRUE(got->SameAs(c.want));
        EXPECT_EQ(got->targetName, c.want.targetName);
        EXPECT_EQ(got->lengthOperand, c.want.lengthOperand);
    }
}

TEST_F(IgnoreRuleTableTest, ConditionGoesToTheRuleCurrentBeforeARefusedLine)
{
    // With no rule yet there is nothing to attach a condition to.
    EXPECT_EQ(Table().SetConditionFromText(u"id 0 3 0 x"), RuleResult::NoRule);
    ASSERT_EQ(Table().AddRuleFromText(u"title"), RuleResult::Done);
    EXPECT_EQ(Table().AddRuleFromText(u"title 2"), RuleResult::Duplicate);
    // The duplicate line was refused without changing the current rule, so the condition goes to
    // the first "title" rule.
    EXPECT_EQ(Table().SetConditionFromText(u"id 0 3 0 x"), RuleResult::Done);
    EXPECT_TRUE(Table().At(0).condition);
}

TEST_F(IgnoreRuleTableTest, SetConditionReportsWhetherItChanged)
{
    ASSERT_EQ(Table().AddRuleFromText(u"title"), RuleResult::Done);
    IgnoreRule& r = Table().At(0);
    rules.SetReloadNeeded(false);
    // SetCondition returns false when it sets or changes the condition, which raises the flag, and
    // true when nothing changes: the name is trimmed and blanks are dropped from the value, so "
    // id " with "a bc" equals the existing condition. An empty name and a changed value count as
    // changes, while operator 9 is refused and the value stays "abd".
    EXPECT_FALSE(Table().SetCondition(r, u"id", 1, 3, 0, u"abc"));
    EXPECT_TRUE(rules.ReloadNeeded());
    rules.SetReloadNeeded(false);
    EXPECT_TRUE(Table().SetCondition(r, u" id ", 1, 3, 0, u"a bc"));
    EXPECT_FALSE(rules.ReloadNeeded());
    EXPECT_FALSE(Table().SetCondition(r, u"id", 1, 3, 0, u"abd"));
    EXPECT_FALSE(Table().SetCondition(r, u"", 1, 3, 0, u"abd"));
    EXPECT_TRUE(Table().SetCondition(r, u"", 1, 9, 0, u"zzz"));  // refused
    EXPECT_EQ(r.condition->value, u"abd");
    rules.SetReloadNeeded(false);
    // Removing a condition raises the flag as well.
    Table().RemoveCondition(r);
    EXPECT_TRUE(rules.ReloadNeeded());
    EXPECT_FALSE(r.condition);
}

TEST_F(IgnoreRuleTableTest, TextFormsReadBackToTheSameRules)
{
    // Each line is already in the form ToText writes, the double blank between attribute names and
    // the trailing blank after "author 4" included, so comparing with ToText checks the form
    // exactly.
    const std::u16string_view lines[] = {u"catalog>book>title", u"title 1", u"book 2", u"catalog 3",
                                         u"catalog>book>price 4 id  code", u"isbn 5 x", u"author 4 "};
    for (const auto line : lines)
        ASSERT_EQ(Table().AddRuleFromText(line), RuleResult::Done);
    ASSERT_FALSE(Table().SetCondition(Table().At(1), u"", 1, 6, 1, u"x y"));
    ASSERT_FALSE(Table().SetCondition(Table().At(4), u"currency", 0, 0, 0, u"3"));

    // A second Rules with its own NameTable reads each text back, so the forms must not depend on
    // the first table's name ids.
    NameTable otherNames;
    Rules other(otherNames, options);
    for (size_t i = 0; i < Table().Count(); ++i) {
        const IgnoreRule& r = Table().At(i);
        SCOPED_TRACE(std::string(r.displayName.begin(), r.displayName.end()));
        EXPECT_EQ(r.ToText(), lines[i]);
        ASSERT_EQ(other.IgnoreRules().AddRuleFromText(r.ToText()), RuleResult::Done);
        if (r.condition) {
            ASSERT_EQ(other.IgnoreRules().SetConditionFromText(r.condition->ToText()), RuleResult::Done);
        }
        const IgnoreRule& back = other.IgnoreRules().At(i);
        EXPECT_EQ(back.ToText(), r.ToText());
        EXPECT_EQ(back.kind, r.kind);
        EXPECT_EQ(back.ByFullName(), r.ByFullName());
        EXPECT_EQ(back.attributeCount, r.attributeCount);
        EXPECT_EQ(back.condition.has_value(), r.condition.has_value());
        if (r.condition) {
            EXPECT_TRUE(back.condition->SameAs(*r.condition));
            EXPECT_EQ(back.condition->ToText(), r.condition->ToText());
        }
    }
    // The value "x y" was stored as "xy", and a text target is written as $TEXT$.
    EXPECT_EQ(Table().At(1).condition->ToText(), u"$TEXT$ 1 6 1 xy");
}

TEST_F(IgnoreRuleTableTest, ClearEmptiesRulesAndCommonAttributes)
{
    ASSERT_EQ(Table().AddRuleFromText(u"title 1"), RuleResult::Done);
    ASSERT_EQ(Table().SetAttributes(Table().CommonIgnored(), u"id"), RuleResult::Done);
    rules.SetReloadNeeded(false);
    // Clear also forgets the common ignored attributes and the name index, drops the current rule
    // and raises the flag.
    Table().Clear();
    EXPECT_EQ(Table().Count(), 0u);
    EXPECT_EQ(Table().Current(), nullptr);
    EXPECT_FALSE(Table().IsCommonIgnored(AttrHash(u"id")));
    EXPECT_TRUE(rules.ReloadNeeded());
    EXPECT_FALSE(Table().FindRule(*bookTitle));
}

}  // namespace
}  // namespace velmark::test
