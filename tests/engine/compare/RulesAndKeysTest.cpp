/*
 * Checks how ignore rules, their conditions, key elements, key attributes and the
 * unique-attributes option steer the comparison. Each test is run once for each suite parameter,
 * 11 and 5, named Visual and Library by the instantiation. Rules are set as text through the rules
 * object; marks come from LeftMarks and RightMarks. Compare() without documents compares the ones
 * loaded last again, which the key-attribute test contrasts with settings taken while loading. The
 * expected marks and counters are derived in the tests from the rule kind and the kind of
 * difference.
 */
#include "tests/engine/compare/CompareFixture.h"

#include <string>

namespace velmark::test {
namespace {

class RulesAndKeysTest : public ComparisonTest {
protected:
    // Replaces the rules by one rule line and, when given, its condition line.
    void SetRule(const std::string& rule, const char* condition = nullptr)
    {
        // Cleared first, so a rule from the previous loop pass does not remain.
        rules.Clear();
        ASSERT_TRUE(Succeeded(rules.IgnoreRules().AddRuleFromText(Utf16(rule)))) << rule;
        if (condition) {
            ASSERT_TRUE(Succeeded(rules.IgnoreRules().SetConditionFromText(Utf16(condition)))) << condition;
        }
    }
    // Each char is widened on its own, which is correct only for the ASCII texts used here.
    static std::u16string Utf16(std::string_view s) { return {s.begin(), s.end()}; }
    // What a rule of `kind` (listing attribute at for kinds 4 and 5) hides of a difference.
    static bool Hides(int kind, char difference)
    {
        // Kind 0 hides everything. Bit 1 hides text, bit 2 hides attributes, and bit 4 hides only
        // the listed attribute at. So kind 5 hides t and a but not b, kind 3 hides t, a and b, and
        // only kind 0 hides a child element.
        switch (difference) {
        case 't': return kind == 0 || (kind & 1);
        case 'a': return kind == 0 || (kind & 2) || (kind & 4);
        case 'b': return kind == 0 || (kind & 2);
        default: return kind == 0;  // a child element
        }
    }
    static std::string RuleText(const char* path, int kind)
    {
        // For example "x 4 at" or "r>y>x 1".
        return std::string(path) + " " + std::to_string(kind) + (kind >= 4 ? " at" : "");
    }
};

TEST_P(RulesAndKeysTest, RulesOfEveryKindByShortAndFullName)
{
    // The element x sits both directly under r and under y. The short name reaches both of them;
    // the full path r>y>x reaches only the nested one.
    const char* leftXml = "<r><x at='11' bt='22'>t</x><y><x at='11' bt='22'>t</x></y></r>";
    struct Difference {
        char what;  // t text, a or b the attribute at or bt, c a child element
        const char* right;
    } const differences[] = {
        {'t', "<r><x at='11' bt='22'>u</x><y><x at='11' bt='22'>u</x></y></r>"},
        {'a', "<r><x at='99' bt='22'>t</x><y><x at='99' bt='22'>t</x></y></r>"},
        {'b', "<r><x at='11' bt='99'>t</x><y><x at='11' bt='99'>t</x></y></r>"},
        {'c', "<r><x at='11' bt='22'>t<k/></x><y><x at='11' bt='22'>t<k/></x></y></r>"},
    };
    for (const bool byFullName : {false, true}) {
        for (int kind = 0; kind <= 5; ++kind) {
            for (const Difference& d : differences) {
                const std::string rule = RuleText(byFullName ? "r>y>x" : "x", kind);
                SCOPED_TRACE(rule + " / difference " + d.what);
                SetRule(rule);
                Load(leftXml, d.right);
                Compare();
                // An element a kind-0 rule reaches gets '#'; a hidden difference gives '='.
                // Otherwise an own-content difference gives '!' and a changed child gives '~'.
                auto mark = [&](bool affected) {
                    if (affected && kind == 0)
                        return '#';
                    if (affected && Hides(kind, d.what))
                        return '=';
                    return d.what == 'c' ? '~' : '!';
                };
                // The top x is reached only through the short name.
                const char top = mark(!byFullName);
                const char nested = mark(true);
                const auto fine = [](char m) { return m == '=' || m == '#'; };
                // For example, full name, kind 1, difference t: top '!', nested '=', so the marks
                // are "r~(x! y=(x=))".
                const std::string want = std::string("r") + (fine(top) && fine(nested) ? '=' : '~') + "(x" + top
                    + " y" + (fine(nested) ? '=' : '~') + "(x" + nested + "))";
                EXPECT_EQ(LeftMarks(), want);
                const uint32_t affected = byFullName ? 1 : 2;
                // Only kind 0 counts anything as ignored: 2 per element reached, 3 when the right
                // side adds the child k. So short name with difference c gives 2·3 = 6.
                const uint32_t ignored = kind == 0 ? affected * (d.what == 'c' ? 3 : 2) : 0;
                EXPECT_EQ(comparison.Counters().ignored, ignored);
            }
        }
    }
}

TEST_P(RulesAndKeysTest, RulesOfEveryKindUnderACondition)
{
    // The condition holds on the first x only (bt equals 22).
    const char* leftXml = "<r><x at='11' bt='22'>t</x><x at='11' bt='33'>t</x></r>";
    struct Difference {
        char what;
        const char* right;
    } const differences[] = {
        {'t', "<r><x at='11' bt='22'>u</x><x at='11' bt='33'>u</x></r>"},
        {'a', "<r><x at='99' bt='22'>t</x><x at='99' bt='33'>t</x></r>"},
    };
    for (int kind = 0; kind <= 5; ++kind) {
        for (const Difference& d : differences) {
            SCOPED_TRACE(RuleText("x", kind) + " / difference " + d.what);
            // The conditions here differ only in their second and fourth fields, whose effects the
            // next test's row comments spell out.
            SetRule(RuleText("x", kind), "bt 0 3 0 22");
            Load(leftXml, d.right);
            Compare();
            // The second x fails the condition and so is always '!'.
            const char first = kind == 0 ? '#' : Hides(kind, d.what) ? '=' : '!';
            EXPECT_EQ(LeftMarks(), std::string("r~(x") + first + " x!)");
        }
    }
}

TEST_P(RulesAndKeysTest, ConditionNegationAndMissingTarget)
{
    const char* leftXml = "<r><x bt='22'>t</x><x bt='33'>t</x><x>t</x></r>";
    const char* rightXml = "<r><x bt='22'>u</x><x bt='33'>u</x><x>u</x></r>";
    struct Row {
        const char* condition;
        const char* marks;
    } const rows[] = {
        {"bt 0 3 0 22", "r~(x= x! x!)"},  // equals 22
        {"bt 1 3 0 22", "r~(x! x= x!)"},  // not equals 22; a missing bt decides nothing
        {"bt 0 3 1 22", "r~(x= x! x=)"},  // equals 22, or bt missing
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        SetRule("x 1", row.condition);
        Load(leftXml, rightXml);
        Compare();
        EXPECT_EQ(LeftMarks(), row.marks);
    }
}

// Each record shares a and b with the other side's record of the other id.
TEST_P(RulesAndKeysTest, KeyElementPairsRecordsThatSimilarityWouldPairWrongly)
{
    // By content, the first left record resembles the second right one; by id it is the first.
    const char* leftXml = "<r><p><id>1</id><a>A</a><b>B</b></p><p><id>2</id><a>C</a><b>D</b></p></r>";
    const char* rightXml = "<r><p><id>1</id><a>C</a><b>D</b></p><p><id>2</id><a>A</a><b>B</b></p></r>";
    // Reads the id text of the partner of the first left record.
    auto partnerId = [&] { return Text(left->root->firstChild->partner->firstChild); };
    rules.Clear();
    Compare(leftXml, rightXml);
    // Without keys, similarity pairs the first left record with the second right one.
    EXPECT_EQ(partnerId(), "2");
    ASSERT_TRUE(Succeeded(rules.KeyElements().AddFromText(u"r>p>id")));
    // The key rule works on documents that are already loaded.
    Compare();
    EXPECT_EQ(partnerId(), "1");
    // Paired by id: both id elements are identical (2). The r element, both p elements and all
    // four a and b elements differ (7), and the four a and b elements changed their text (4).
    EXPECT_EQ(Current(), (Totals{2, 7, 4, 0, 0, 0}));
}

TEST_P(RulesAndKeysTest, KeyAttributePairsRecordsThatSimilarityWouldPairWrongly)
{
    const char* leftXml = "<r><p key='1'><a>A</a><b>B</b></p><p key='2'><a>C</a><b>D</b></p></r>";
    const char* rightXml = "<r><p key='1'><a>C</a><b>D</b></p><p key='2'><a>A</a><b>B</b></p></r>";
    auto partnerA = [&] { return Text(left->root->firstChild->partner->firstChild); };
    rules.Clear();
    Compare(leftXml, rightXml);
    EXPECT_EQ(partnerA(), "A");
    ASSERT_TRUE(Succeeded(rules.KeyAttribute().SetFromText(u"r>p|key")));
    // Reloading is required here; Compare() alone would keep the key values read under no rule.
    Compare(leftXml, rightXml);  // the key values are taken while loading
    EXPECT_EQ(partnerA(), "C");
}

TEST_P(RulesAndKeysTest, UniqueAttributesPairByEqualAttributesAtOnce)
{
    const char* leftXml = "<r><p id='1'><v>a</v></p><p id='2'><v>b</v></p></r>";
    const char* rightXml = "<r><p id='2'><v>a</v></p><p id='1'><v>b</v></p></r>";
    auto partnerValue = [&] { return Text(left->root->firstChild->partner->firstChild); };
    rules.Clear();
    Compare(leftXml, rightXml);
    EXPECT_EQ(partnerValue(), "a") << "by the common child";
    // The documents stay loaded; only the option changes before comparing again.
    options.UniqueAttributes = 1;
    Compare();
    EXPECT_EQ(partnerValue(), "b") << "by the equal attributes";
}

TEST_P(RulesAndKeysTest, UniqueAttributesWithAKeyAttributeLeaveOtherKeysUnmatched)
{
    rules.Clear();
    ASSERT_TRUE(Succeeded(rules.KeyAttribute().SetFromText(u"r>p|id")));
    Load("<r><p id='1'>x</p><p id='2'>y</p></r>", "<r><p id='1'>z</p><p id='3'>y</p></r>");
    options.UniqueAttributes = 1;
    // With the option on, the two p elements with id 1 pair and differ in text. The left id 2 is
    // deleted and the right id 3 added, so different is 2 and changed is 1.
    EXPECT_EQ(Compare(), (Totals{0, 2, 1, 1, 1, 0}));
    EXPECT_EQ(LeftMarks(), "r~(p! p-)");
    options.UniqueAttributes = 0;
    // With the option off, both p pairs are matched; the second differs in id and text, giving 3
    // different and 2 changed.
    EXPECT_EQ(Compare(), (Totals{0, 3, 2, 0, 0, 0}));
}

TEST_P(RulesAndKeysTest, DocumentsSummedWhileLoadingCompareAlike)
{
    // The library adds up ignore states and summaries while loading and skips the preparation.
    struct Row {
        const char* rule;
        const char* left;
        const char* right;
    } const rows[] = {
        {nullptr, "<r><i>1</i><i>2</i><j><k>3</k></j></r>", "<r><i>2</i><i>4</i><j><k>3</k><k/></j></r>"},
        {"x 0", "<r><x>1<z/></x><y>2</y></r>", "<r><x>9</x><y>3</y></r>"},
        {"r>x 1", "<r><x>1</x><w><x>2</x></w></r>", "<r><x>7</x><w><x>8</x></w></r>"},
        {"x 4 at", "<r><x at='11' bt='22'/><x bt='33'/></r>", "<r><x at='99' bt='22'/><x bt='44'/></r>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.left);
        rules.Clear();
        if (row.rule) {
            ASSERT_TRUE(Succeeded(rules.IgnoreRules().AddRuleFromText(Utf16(row.rule))));
        }
        // Every row also carries a key-element rule.
        ASSERT_TRUE(Succeeded(rules.KeyElements().AddFromText(u"r>j>k")));
        variant = LoadVariant::Visual;
        const Totals visual = Compare(row.left, row.right);
        const std::string visualMarks = LeftMarks() + " / " + RightMarks();
        variant = LoadVariant::Library;
        // The library load must give the visual load's counters and marks on both sides.
        EXPECT_EQ(Compare(row.left, row.right), visual);
        EXPECT_EQ(LeftMarks() + " / " + RightMarks(), visualMarks);
        EXPECT_EQ(Compare(), visual) << "again on the same documents";
    }
}

// Runs every test of the suite once for each of the two values.
INSTANTIATE_TEST_SUITE_P(Thresholds, RulesAndKeysTest, ::testing::Values(11u, 5u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 11 ? std::string("Visual") : std::string("Library");
                         });

}  // namespace
}  // namespace velmark::test
