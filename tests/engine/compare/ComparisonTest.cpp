/*
 * Runs whole comparisons of small documents through CompareFixture and checks the counters and the
 * marks of both trees at each compare level. Every TEST_P runs twice, with index thresholds 11 and
 * 5, and expects the same results from both. Most tests load both documents from text, set options
 * and the level, compare, and read Totals, where deleted and added are each tree's element count
 * minus the number of pairs. A few tests edit loaded trees or build them by hand before comparing.
 * RunCases drives the table-driven cases, and each case loads both documents again.
 */
#include "tests/engine/compare/CompareFixture.h"

#include <string>

namespace velmark::test {
namespace {

// Elements `name` whose text counts from `from` to `to` inclusive, downwards when `to` is smaller:
// Items("x", 3, 1) gives <x>3</x><x>2</x><x>1</x>.
std::string Items(const char* name, int from, int to)
{
    std::string s;
    // The step and the stop test both depend on the direction, so a reversed range also ends after
    // `to`.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        s += "<" + std::string(name) + ">" + std::to_string(i) + "</" + name + ">";
    return s;
}

// Empty elements with `count` distinct names.
std::string DistinctNames(int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "<n" + std::to_string(i) + "/>";
    return s;
}

TEST_P(ComparisonTest, ADocumentAgainstItselfIsIdenticalAtEveryLevelAndMode)
{
    // Each document stresses a different part: attributes and mixed text, 12 same-name siblings
    // followed by distinct names, 305 siblings whose texts repeat, nested same names, and 3000
    // distinct names.
    const std::string documents[] = {
        "<r/>",
        "<r a='1' b='x y'>text<c>one</c> tail <c>two</c><d><e f='g'/></d></r>",
        "<r>" + Items("i", 1, 12) + "<j/><k/><l/><m/><n/><o/><p/><q/><s/><t/><u/></r>",
        "<r>" + Items("i", 1, 300) + Items("i", 1, 5) + "</r>",  // repeated identical siblings
        "<r><a><a><a><b>deep</b></a></a></a><a/></r>",
        "<r>" + DistinctNames(3000) + "</r>",  // more child names than a small group table holds
    };
    for (const std::string& doc : documents) {
        // Loaded once and compared sixteen times, so every compare has to clear the marks of the
        // one before.
        Load(doc, doc);
        for (uint32_t level = 0; level <= 3; ++level) {
            for (uint32_t mode = 0; mode <= 3; ++mode) {
                SCOPED_TRACE(doc.substr(0, 60) + " level " + std::to_string(level) + " mode " + std::to_string(mode));
                options.SetCompareLevel(level);
                options.FlagComparsion = mode;
                const Totals totals = Compare();
                // Identical must equal the element count of the left tree, with every other total
                // at zero.
                EXPECT_EQ(totals, (Totals{Total(*left), 0, 0, 0, 0, 0}));
                // Guards against an empty result passing, since Total of a missing root is 0.
                EXPECT_GT(totals.identical, 0u);
            }
        }
    }
}

// Hand-checked results of small comparisons: counters, and the marks of both documents.
struct Case {
    // want is given in Totals order: identical, different, changed, deleted, added, ignored.
    const char* why;
    const char* left;
    const char* right;
    uint32_t level;
    Totals want;
    const char* leftMarks;
    const char* rightMarks;
};

void RunCases(CompareFixture& f, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + " (level " + std::to_string(c.level) + ")");
        // The level is set before Compare, which loads both documents again from the case's text.
        f.options.SetCompareLevel(c.level);
        EXPECT_EQ(f.Compare(c.left, c.right), c.want);
        EXPECT_EQ(f.LeftMarks(), c.leftMarks);
        EXPECT_EQ(f.RightMarks(), c.rightMarks);
    }
}

TEST_P(ComparisonTest, ThreeAgainstThreeWithOneEditedAtEveryLevel)
{
    // Four elements per side: r and three i, of which only the middle text differs.
    const char* l = "<r><i>1</i><i>2</i><i>3</i></r>";
    const char* r = "<r><i>1</i><i>X</i><i>3</i></r>";
    // At level 0 the pairs are r and the two equal i, so deleted is 4 minus 3, which is 1. From
    // level 1 on the middle i pair is added too: 4 pairs, 2 different (r and the middle i), and 1
    // changed.
    RunCases(*this, {
        {"strict leaves the edited one deleted and added", l, r, 0, {2, 1, 0, 1, 1, 0}, "r~(i= i- i=)", "r~(i= i- i=)"},
        {"the last unmatched pair is matched", l, r, 1, {2, 2, 1, 0, 0, 0}, "r~(i= i! i=)", "r~(i= i! i=)"},
        {"the last unmatched pair is matched", l, r, 2, {2, 2, 1, 0, 0, 0}, "r~(i= i! i=)", "r~(i= i! i=)"},
        {"the last unmatched pair is matched", l, r, 3, {2, 2, 1, 0, 0, 0}, "r~(i= i! i=)", "r~(i= i! i=)"},
    });
}

TEST_P(ComparisonTest, HandCheckedCounters)
{
    // In the first case the pairs are r, a, b, c, d and z: d and z identical, the other four
    // different, and only c changed in its own content.
    RunCases(*this, {
        {"a change in one leaf: the leaf changed, its ancestors different",
         "<r><a><b><c>1</c><d>x</d></b></a><z/></r>", "<r><a><b><c>2</c><d>x</d></b></a><z/></r>", 3,
         {2, 4, 1, 0, 0, 0}, "r~(a~(b~(c! d=)) z=)", "r~(a~(b~(c! d=)) z=)"},
        {"an inserted element of a new name", "<r><a>1</a><b>2</b></r>", "<r><a>1</a><n>9</n><b>2</b></r>", 3,
         {2, 1, 0, 0, 1, 0}, "r~(a= b=)", "r~(a= n- b=)"},
        {"an inserted element among same-name siblings", "<r><i>1</i><i>2</i></r>",
         "<r><i>1</i><i>N</i><i>2</i></r>", 3, {2, 1, 0, 0, 1, 0}, "r~(i= i=)", "r~(i= i- i=)"},
        {"document elements of different names are linked, different and changed", "<a><x>1</x></a>",
         "<b><x>1</x></b>", 0, {1, 1, 1, 0, 0, 0}, "a!(x=)", "b!(x=)"},
        {"an element with children against one without", "<r><e><c/></e></r>", "<r><e/></r>", 3,
         {0, 2, 0, 1, 0, 0}, "r~(e~(c-))", "r~(e~)"},
        {"two unmatched of the same name stay apart when strict", "<r><i>1</i><i>2</i></r>",
         "<r><i>3</i><i>4</i></r>", 0, {0, 1, 0, 2, 2, 0}, "r~(i- i-)", "r~(i- i-)"},
        {"fast: no similarity while nothing is matched", "<r><i>1</i><i>2</i></r>", "<r><i>3</i><i>4</i></r>", 1,
         {0, 1, 0, 2, 2, 0}, "r~(i- i-)", "r~(i- i-)"},
        {"normal: leaves without a common child score nothing", "<r><i>1</i><i>2</i></r>",
         "<r><i>3</i><i>4</i></r>", 2, {0, 1, 0, 2, 2, 0}, "r~(i- i-)", "r~(i- i-)"},
        {"full: leftovers are paired in order", "<r><i>1</i><i>2</i></r>", "<r><i>3</i><i>4</i></r>", 3,
         {0, 3, 2, 0, 0, 0}, "r~(i! i!)", "r~(i! i!)"},
    });
}

TEST_P(ComparisonTest, SimilarityPairsByIdenticalChildrenAndReusesTheirOrder)
{
    // p1 shares v 1 and 3 with q1, whose children are out of order: the scoring moves them to
    // the indexes of their counterparts, so the positional pass pairs them.
    const char* l = "<r><p><v>1</v><v>2</v><v>3</v></p><p><v>7</v><v>8</v></p></r>";
    const char* r = "<r><p><v>3</v><v>1</v><v>9</v></p><p><v>5</v><v>6</v></p></r>";
    // The best of two candidates wins, whatever their order.
    const char* l2 = "<r><p><a>1</a><b>1</b><c>1</c></p><p><a>2</a><b>2</b><c>2</c></p></r>";
    // Left p1 shares no identical child with right p1 and shares a with right p2; left p2 shares a
    // and b with right p1, so the pairs cross over.
    const char* r2 = "<r><p><a>2</a><b>2</b><c>X</c></p><p><a>1</a><b>Y</b><c>Z</c></p></r>";
    RunCases(*this, {
        {"fast: two unmatched on each side and none matched", l, r, 1, {0, 1, 0, 7, 7, 0},
         "r~(p-(v- v- v-) p-(v- v-))", "r~(p-(v- v- v-) p-(v- v-))"},
        {"normal: only the pair with common children", l, r, 2, {2, 3, 1, 3, 3, 0},
         "r~(p~(v= v! v=) p-(v- v-))", "r~(p~(v= v= v!) p-(v- v-))"},
        {"full: the rest paired in order", l, r, 3, {2, 6, 3, 0, 0, 0}, "r~(p~(v= v! v=) p~(v! v!))",
         "r~(p~(v= v= v!) p~(v! v!))"},
        {"best score", l2, r2, 2, {3, 6, 3, 0, 0, 0}, "r~(p~(a= b! c!) p~(a= b= c!))",
         "r~(p~(a= b= c!) p~(a= b! c!))"},
    });
    Compare(l2, r2);
    // The first left p, with texts 1, has the second right p as partner, whose first child a holds
    // 1.
    EXPECT_EQ(Text(left->root->firstChild->partner->firstChild), "1");
}

TEST_P(ComparisonTest, SimilarityScoresEqualOwnAttributesWithoutCommonChildren)
{
    // The first p has neither common children nor equal attributes with any right one and stays
    // alone below the Full level; the second pairs with the right one of the same attributes,
    // the later of the two, though they share no child.
    const char* l = "<r><p k='1'><b>1</b></p><p k='2'><b>2</b></p></r>";
    // Only the second p of each side has k='2', so it is the one pair with equal attributes.
    const char* r = "<r><p k='3'><b>3</b></p><p k='2'><b>4</b></p></r>";
    RunCases(*this, {
        {"normal", l, r, 2, {0, 3, 1, 2, 2, 0}, "r~(p-(b-) p~(b!))", "r~(p-(b-) p~(b!))"},
        {"full", l, r, 3, {0, 5, 3, 0, 0, 0}, "r~(p!(b!) p~(b!))", "r~(p!(b!) p~(b!))"},
    });
}

TEST_P(ComparisonTest, SiblingOrderCountsOnlyWithoutIgnoreOrderElements)
{
    const char* l = "<r><i>1</i><i>2</i><x/></r>";
    const char* r = "<r><x/><i>2</i><i>1</i></r>";
    options.IgnoreOrderElements = 1;
    EXPECT_EQ(Compare(l, r), (Totals{4, 0, 0, 0, 0, 0})) << "differently named siblings never count";
    options.IgnoreOrderElements = 0;
    // Without ignoring order, the i are paired by position: 1 against 2 and 2 against 1, each
    // changed, while x still finds its partner.
    EXPECT_EQ(Compare(l, r), (Totals{1, 3, 2, 0, 0, 0}));
    EXPECT_EQ(LeftMarks(), "r~(i! i! x=)");
    EXPECT_EQ(Text(left->root->firstChild->partner), "2") << "matched by position";
}

TEST_P(ComparisonTest, InOrderMatchingSkipsIgnoredElements)
{
    options.IgnoreOrderElements = 0;
    Load("<r><i>1</i><i>2</i></r>", "<r><i>1</i><i>2</i></r>");
    // Ignored after loading, so only the comparison sees it.
    left->root->firstChild->ignoreState = kIgnoredAlone;
    // The left second i pairs by position with the right first i, texts 2 and 1, so it is changed,
    // and the right second i is left as added.
    EXPECT_EQ(Compare(), (Totals{0, 2, 1, 0, 1, 1}));
    EXPECT_EQ(LeftMarks(), "r~(i# i!)");
    EXPECT_EQ(RightMarks(), "r~(i! i-)");
}

TEST_P(ComparisonTest, AnElementIgnoredOnOneSideIsNotLinkedNorIsItsSelectedPartner)
{
    Load("<r><a>1</a></r>", "<r><a>1</a></r>");
    left->root->firstChild->ignoreState = kIgnoredAlone;
    // The right a counts as added though its text is equal, and the ignored left a counts as
    // ignored.
    EXPECT_EQ(Compare(), (Totals{0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(LeftMarks(), "r~(a#)");
    EXPECT_EQ(RightMarks(), "r~(a-)");
    // Only the side with an unmatched child gets the unmatched mark on its root; an ignored child
    // does not set it.
    EXPECT_TRUE(right->root->diffFlags & kDiffUnmatchedBelow);
    EXPECT_FALSE(left->root->diffFlags & kDiffUnmatchedBelow);
}

TEST_P(ComparisonTest, MarksOfTheParents)
{
    Compare("<r><a>1</a><b><c>1</c></b></r>", "<r><a>2</a><b><c>1</c><n/></b></r>");
    // The root's flags gather what lies below it: the identical c sets kDiffIdenticalBelow and the
    // changed a sets kDiffChanged.
    EXPECT_EQ(left->root->diffFlags, kDiffIdenticalBelow | kDiffChanged);
    EXPECT_EQ(right->root->diffFlags, kDiffIdenticalBelow | kDiffUnmatchedBelow | kDiffChanged);
    const XMLNode* b = right->root->lastChild;
    EXPECT_EQ(b->diffFlags, kDiffIdenticalBelow | kDiffUnmatchedBelow) << "an inserted child marks its parent";
    // The left b has no unmatched child and no changed child, so it keeps only
    // kDiffIdenticalBelow.
    EXPECT_EQ(b->partner->diffFlags, kDiffIdenticalBelow);
}

TEST_P(ComparisonTest, IdenticalChildrenOfDifferentParentPathsAreFound)
{
    // Compared selected elements or differently named document elements: the children's paths
    // differ; long lists are indexed and must still find them.
    options.SetCompareLevel(0);
    // Differently named roots a and b, with 12 x in reverse order on the right.
    const std::string l = "<a>" + Items("x", 1, 12) + "</a>";
    const std::string r = "<b>" + Items("x", 12, 1) + "</b>";
    // All 12 x are identical, and the root pair is different and changed because its names differ.
    EXPECT_EQ(Compare(l, r), (Totals{12, 1, 1, 0, 0, 0}));

    Load("<r><s>" + Items("i", 1, 300) + "</s></r>", "<q><t><u>" + Items("i", 300, 1) + "</u></t></q>");
    // Compares s against u, elements at different depths, so their children's parent paths differ.
    comparison.CompareDocuments(left->root->firstChild, right->root->firstChild->firstChild);
    EXPECT_EQ(comparison.Counters().identical, 300u);
    EXPECT_EQ(comparison.Counters().changed, 1u) << "s against u";
    // The right document element lies outside the compared elements and gets no partner.
    EXPECT_EQ(right->root->partner, nullptr);
}

TEST_P(ComparisonTest, ACompareStartsFromAClearState)
{
    Load("<r><i>1</i><i>2</i></r>", "<r><i>1</i><i>3</i></r>");
    // A second compare of the same trees must give the same totals, not add to the first.
    const Totals first = Compare();
    EXPECT_EQ(Compare(), first);
    EXPECT_EQ(LeftMarks(), "r~(i= i!)");
    options.SetCompareLevel(0);
    Compare();
    // At level 0 the edited i pair is not made, so a partner left over from the last compare would
    // show as '!'.
    EXPECT_EQ(LeftMarks(), "r~(i= i-)") << "old partners and marks are gone";
}

TEST_P(ComparisonTest, ModesAndIgnoredContent)
{
    // The attribute differs in case and white space, and the text differs in case and a double
    // space, so only ignoring both or ignoring attributes and values makes the pair equal.
    const char* l = "<r><i k='A b'>Some  text</i></r>";
    const char* r = "<r><i k='ab'>some text</i></r>";
    struct Mode {
        const char* why;
        uint32_t flag;
        uint32_t ignoreAttributes;
        uint32_t ignoreValues;
        // identical is 2 when the i pair and r are identical, and 0 otherwise, since r is
        // identical only through its child.
        uint32_t identical;
    } const modes[] = {
        {"exact", 0, 0, 0, 0},
        {"white space ignored, case counts", 1, 0, 0, 0},
        {"case ignored, white space counts", 2, 0, 0, 0},
        {"both ignored", 3, 0, 0, 2},
        {"attributes and values ignored", 0, 1, 1, 2},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.why);
        // Per the names of the cases, bit 1 ignores white space and bit 2 ignores case.
        options.FlagComparsion = m.flag;
        options.IgnoreAttributes = m.ignoreAttributes;
        options.IgnoreValues = m.ignoreValues;
        EXPECT_EQ(Compare(l, r).identical, m.identical);
    }
}

TEST_P(ComparisonTest, LevelAllowsFollowsTheLimits)
{
    struct Limit {
        // a and b are the element counts of the two sides and k the number already matched; the
        // comments on the entries give the sums compared with each level's limits.
        uint32_t level, a, b, k;
        bool want;
    } const limits[] = {
        {0, 2, 2, 1, false}, {3, 1000, 1000, 0, true},
        {2, 10, 10, 0, true},   // 10 + 10 < 21, 100 < 101
        {2, 11, 10, 0, false},  // 21 unmatched
        {2, 12, 12, 1, false},  // 121 as product
        {1, 5, 5, 0, false},    // nothing matched yet
        {1, 6, 6, 3, true},     // 3 + 3 < 11, 9 < 26, 3 matched >= 3 unmatched
        {1, 9, 9, 3, false},    // 6 + 6 unmatched
        {1, 4, 9, 2, true},     // 2 + 7 < 11, 14 < 26, one side has no more unmatched than matched
    };
    for (const Limit& l : limits) {
        SCOPED_TRACE(::testing::Message() << "level " << l.level << " " << l.a << "/" << l.b << "/" << l.k);
        options.SetCompareLevel(l.level);
        comparison.CopySettings();
        EXPECT_EQ(comparison.LevelAllows(l.a, l.b, l.k), l.want);
    }
}

// A chain of `depth` elements a, the last holding `value` as its text hash.
void BuildChain(XMLTree& tree, uint32_t depth, uint64_t value)
{
    // Every element of the chain has the name a; each child is created with the path hash of its
    // parent.
    const HashItem* name = SharedNames().Intern(u"a", true);
    XMLNode* parent = nullptr;
    for (uint32_t i = 0; i < depth; ++i) {
        XMLNode* n = tree.Create(name, parent ? parent->pathHash : 0, 1, 1);
        tree.AppendChild(parent, n);
        parent = n;
    }
    // Only the deepest element gets a text hash; every element above it only holds a child.
    for (int m = 0; m < kModes; ++m)
        parent->TextHashRef(m) = value;
    parent->textWeight = 1;
    // Groups are built from the deepest parent upwards, after the whole chain exists.
    for (XMLNode* n = parent->parent; n; n = n->parent)
        tree.BuildChildGroups(*n);
}

TEST(DeepDocumentTest, NestingDepthDoesNotGrowTheStack)
{
    // A chain this deep would overflow the stack of a walk that uses one call per level.
    constexpr uint32_t kDepth = 100000;
    CompareFixture f;
    f.left = std::make_unique<XMLTree>();
    f.right = std::make_unique<XMLTree>();
    BuildChain(*f.left, kDepth, 1);
    BuildChain(*f.right, kDepth, 1);
    // Every element pairs with its counterpart and all kDepth pairs are identical.
    EXPECT_EQ(f.Compare(), (Totals{kDepth, 0, 0, 0, 0, 0}));
    // Only the right tree is rebuilt, with a different leaf value, and the left tree is reused.
    f.right->Clear();
    BuildChain(*f.right, kDepth, 2);
    // Now all kDepth pairs differ because of the leaf, which is the only changed one.
    EXPECT_EQ(f.Compare(), (Totals{0, kDepth, 1, 0, 0, 0}));
    // No pair below the root is identical, so the root carries only kDiffChanged.
    EXPECT_EQ(f.left->root->diffFlags, kDiffChanged);
}

// The first value runs as the visual thresholds, the second as the library's.
INSTANTIATE_TEST_SUITE_P(Thresholds, ComparisonTest, ::testing::Values(11u, 5u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             // The name each instance adds to its test names.
                             return info.param == 11 ? std::string("Visual") : std::string("Library");
                         });

}  // namespace
}  // namespace velmark::test
