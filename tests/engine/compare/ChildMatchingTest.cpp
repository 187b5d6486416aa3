/*
 * Tests the steps that match children ahead of a full comparison: the identity predicates, laying
 * out a parent's children in groups by name, pairing groups of the same name, reordering lists so
 * identical children sit at the same index, and counting identical children. The fixture builds
 * elements by hand in one tree instead of loading text, so each test sets text hashes, flags and
 * weights directly. Parent builds the child groups only after adding the children, and
 * BuildChildArrays then places the children group by group in the shared arena. Several tests run
 * the same cases with two threshold sets and expect equal results.
 */
#include "engine/compare/ChildArrays.h"
#include "engine/compare/IdenticalChildren.h"
#include "engine/compare/Identity.h"
#include "engine/model/XMLTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmark {
namespace {

// Elements built by hand; a leaf's text value decides identity.
class ChildMatchingTest : public ::testing::Test {
protected:
    // Creates an element under `parent`, or a root-less one when `parent` is null, with the
    // parent's path hash or 0. It writes `value` as the text hash of every mode, so one number
    // settles equality in any mode. A zero value also sets textWeight to 0.
    XMLNode* Add(XMLNode* parent, std::u16string_view name, uint64_t value = 0)
    {
        XMLNode* n = tree.Create(names.Intern(name, true), parent ? parent->pathHash : 0, 1, 1);
        tree.AppendChild(parent, n);
        for (int m = 0; m < kModes; ++m)
            n->TextHashRef(m) = value;
        n->textWeight = value ? 1 : 0;
        return n;
    }
    // An element with one child per letter of `letters`, each named by its letter.
    XMLNode* Parent(const char* letters, uint64_t value = 1)
    {
        // p has no parent, so its path hash is 0 and its children all get the same parent path
        // hash.
        XMLNode* p = Add(nullptr, u"p");
        for (const char* c = letters; *c; ++c)
            Add(p, std::u16string(1, static_cast<char16_t>(*c)), value);
        // This must follow the children: a child appended after this call is left out of the group
        // table.
        tree.BuildChildGroups(*p);
        return p;
    }
    ChildArrays Arrays(XMLNode* e)
    {
        // All arrays of a test come from the fixture's one arena.
        ChildArrays a;
        EXPECT_TRUE(BuildChildArrays(*e, arena, a));
        return a;
    }
    // The values of a list, 0 for a matched (null) entry.
    static std::vector<uint64_t> Values(XMLNode* const* list, uint32_t n)
    {
        std::vector<uint64_t> v;
        // Keep list values nonzero, because 0 is what marks a null entry here.
        for (uint32_t i = 0; i < n; ++i)
            v.push_back(list[i] ? list[i]->TextHash(0) : 0);
        return v;
    }
    std::vector<XMLNode*> List(std::initializer_list<uint64_t> values)
    {
        std::vector<XMLNode*> list;
        // Every entry is named k, so only the value decides identity between two lists.
        for (uint64_t v : values)
            list.push_back(Add(nullptr, u"k", v));
        return list;
    }

    NameTable names;
    XMLTree tree;
    ChildArena arena;
    EngineSettings settings;
    IdenticalChildren matcher{settings};
};

TEST_F(ChildMatchingTest, IdentityPredicates)
{
    // Both are unparented e elements with text hash 5, so they start out identical.
    XMLNode* a = Add(nullptr, u"e", 5);
    XMLNode* b = Add(nullptr, u"e", 5);
    EXPECT_TRUE(IsIdentical(*a, b, settings));
    EXPECT_FALSE(IsIdentical(*a, nullptr, settings));
    // Each flag change below keeps a and b otherwise equal, so only that flag decides the result.
    b->diffFlags = kDiffIdenticalBelow;
    EXPECT_TRUE(IsIdentical(*a, b, settings)) << "identical pairs below do not matter";
    for (uint8_t flag : {kDiffUnmatchedBelow, kDiffChanged}) {
        b->diffFlags = flag;
        EXPECT_FALSE(IsIdentical(*a, b, settings)) << int(flag);
        EXPECT_TRUE(OwnContentEqual(*a, b, settings)) << "own content ignores marks";
    }
    b->diffFlags = 0;
    // A nonzero childTextSig on one side is enough to break identity.
    b->childTextSig = 1;
    EXPECT_FALSE(IsIdentical(*a, b, settings));
    EXPECT_TRUE(OwnContentEqual(*a, b, settings)) << "children are not looked at";
    b->childTextSig = 0;
    // Only the hash of the mode in the settings changes, so OwnContentEqual must read that mode.
    b->TextHashRef(settings.mode) = 6;
    EXPECT_FALSE(OwnContentEqual(*a, b, settings));
    // With values ignored, the different text hash no longer counts, and IsIdentical holds again.
    settings.ignoreValues = true;
    EXPECT_TRUE(IsIdentical(*a, b, settings));
    // A different attribute weight breaks AttributesEqual until attributes are ignored as well.
    b->attrWeight = 4;
    EXPECT_FALSE(AttributesEqual(*a, *b, settings));
    settings.ignoreAttributes = true;
    EXPECT_TRUE(OwnContentEqual(*a, b, settings));
    XMLNode* other = Add(nullptr, u"f", 5);
    EXPECT_FALSE(OwnContentEqual(*a, other, settings)) << "names always count";
}

TEST_F(ChildMatchingTest, ChildArraysAreOrderedGroupByGroup)
{
    // For "abacba" the groups come in order of first appearance: a with 3 children, b with 2, c
    // with 1.
    XMLNode* p = Parent("abacba");
    const ChildArrays arrays = Arrays(p);
    ASSERT_EQ(arrays.groupCount, 3u);
    std::u16string order;
    for (uint32_t g = 0; g < arrays.groupCount; ++g) {
        for (uint32_t i = 0; i < arrays.GroupSize(g); ++i)
            order += arrays.Group(g)[i]->NameForm();
        order += u'|';
    }
    EXPECT_EQ(order, u"aaa|bb|c|");
    // The second a is the third child of p, so it stands at index 1 of group 0.
    EXPECT_EQ(arrays.Group(0)[1], p->firstChild->nextSibling->nextSibling) << "document order inside a group";
}

TEST_F(ChildMatchingTest, ChildrenBeyondTheGroupTableAreNotPlaced)
{
    XMLNode* p = Parent("ab");
    Add(p, u"c");  // added after the groups were built
    ChildArrays arrays;
    EXPECT_FALSE(BuildChildArrays(*p, arena, arrays));
    // groupStarts has one entry past the last group, holding the number of children placed: 2
    // here, so c is missing.
    EXPECT_EQ(arrays.groupStarts[arrays.groupCount], 2u);
}

TEST_F(ChildMatchingTest, GroupPairsByNameLinearAndIndexed)
{
    struct Case {
        const char* why;
        const char* left;
        const char* right;
        const char* pairs;  // right letter of each left group, '-' when it has none
    } const cases[] = {
        {"same order", "abc", "abc", "abc"},
        {"names on one side only get no pair", "axbc", "bcay", "a-bc"},
        {"indexed: eleven groups each", "abcdefghijkz", "kjihgfedcbay", "abcdefghijk-"},
    };
    for (MatchThresholds thresholds : {MatchThresholds::Visual(), MatchThresholds::Library()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.why) + " / index from " + std::to_string(thresholds.indexFrom));
            const ChildArrays l = Arrays(Parent(c.left));
            const ChildArrays r = Arrays(Parent(c.right));
            // Starts as all '-', so a left group the callback never reports stays '-', as x and z
            // do.
            std::string got(l.groupCount, '-');
            ForEachGroupPair(l, r, thresholds, [&](uint32_t i, uint32_t j) {
                EXPECT_EQ(l.GroupName(i), r.GroupName(j));
                // Writes the letter of the right group's first child at the left group's index; in
                // "axbc" against "bcay", a, b and c find partners and x stays '-'.
                got[i] = static_cast<char>(r.Group(j)[0]->NameForm()[0]);
            });
            EXPECT_EQ(got, c.pairs);
        }
    }
}

TEST_F(ChildMatchingTest, PairIdenticalChildrenReordersTheLongerList)
{
    struct Case {
        const char* why;
        std::initializer_list<uint64_t> a, b;
        uint32_t pairs;
        std::vector<uint64_t> a2, b2;  // both lists afterwards
    } const cases[] = {
        {"partner already at its counterpart's index", {1, 2}, {3, 2, 4}, 1, {1, 2}, {3, 2, 4}},
        {"partner moves to index 0, the others follow in order", {2, 1}, {3, 2, 4}, 1, {2, 1}, {2, 3, 4}},
        {"first of three identical candidates", {5}, {5, 5, 5}, 1, {5}, {5, 5, 5}},
        {"no pair leaves both lists alone", {1, 2}, {3, 4, 6}, 0, {1, 2}, {3, 4, 6}},
        {"the longer first list is the one reordered", {3, 9, 2, 4}, {2, 4}, 2, {2, 4, 3, 9}, {2, 4}},
        {"equal lengths reorder the second", {7, 8}, {8, 7}, 2, {7, 8}, {7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh nodes for each case, because the call reorders the lists in place.
        std::vector<XMLNode*> a = List(c.a);
        std::vector<XMLNode*> b = List(c.b);
        const auto na = static_cast<uint32_t>(a.size());
        const auto nb = static_cast<uint32_t>(b.size());
        EXPECT_EQ(matcher.PairIdenticalChildren(a.data(), na, b.data(), nb), c.pairs);
        EXPECT_EQ(Values(a.data(), na), c.a2);
        // For {2, 1} against {3, 2, 4}, the 2 of the second list moves to index 0 to face its
        // partner, and 3 and 4 follow in order, giving {2, 3, 4}.
        EXPECT_EQ(Values(b.data(), nb), c.b2);
    }
}

TEST_F(ChildMatchingTest, PairIdenticalChildrenSameResultBelowAndAboveTheIndexThreshold)
{
    // Sizes on both sides of the library's index threshold, so one set of lists reaches the
    // indexed search with Library() and one does not.
    for (uint32_t size : {10u, 11u, 40u, 300u}) {
        SCOPED_TRACE(size);
        std::vector<uint64_t> av;
        std::vector<uint64_t> bv;
        for (uint32_t i = 0; i < size; ++i) {
            // Values repeat: a cycles through 1 to 13 and b through 1 to 17, so many entries share
            // a value and the choice among equal candidates is tested as well.
            av.push_back(1 + (i * 7) % 13);
            bv.push_back(1 + (i * 5) % 17);
        }
        std::vector<uint64_t> results[2];
        for (int variant = 0; variant < 2; ++variant) {
            // A threshold of 1000 is above every size here, so the first run never uses the index.
            settings.thresholds = variant ? MatchThresholds::Library() : MatchThresholds{1000};
            std::vector<XMLNode*> a;
            std::vector<XMLNode*> b;
            // New nodes for each run, because the first run has already reordered the lists.
            for (uint32_t i = 0; i < size; ++i) {
                a.push_back(Add(nullptr, u"k", av[i]));
                b.push_back(Add(nullptr, u"k", bv[i]));
            }
            matcher.PairIdenticalChildren(a.data(), size, b.data(), size + 0);
            // Only the reordered second list is kept; the two runs must leave it in the same
            // order.
            results[variant] = Values(b.data(), size);
        }
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST_F(ChildMatchingTest, CountIdenticalChildren)
{
    XMLNode* l = Parent("abcd");
    XMLNode* r = Parent("abcd");
    // Only the mode 0 hash changes; with the first three letters equal, the count with no known
    // best is 3.
    r->lastChild->TextHashRef(0) = 42;  // d differs
    const ChildArrays la = Arrays(l);
    const ChildArrays ra = Arrays(r);
    EXPECT_EQ(matcher.CountIdenticalChildren(la, ra, 0), 3u);
    // Knowing a best of 4, the count gives up at the first child without partner.
    r->firstChild->TextHashRef(0) = 43;  // a differs too
    EXPECT_EQ(matcher.CountIdenticalChildren(la, ra, 4), 0u);
    // A known best of 1 does not stop the count, so b and c still pair: 2.
    EXPECT_EQ(matcher.CountIdenticalChildren(la, ra, 1), 2u);
    // The ignore state is set on r, the parent of the right children.
    r->ignoreState = kIgnoredAlone;
    EXPECT_EQ(matcher.CountIdenticalChildren(la, ra, 0), 0u) << "an ignored side counts nothing";
    r->ignoreState = kCompared;
    const ChildArrays only = Arrays(Parent("xyz"));
    EXPECT_EQ(matcher.CountIdenticalChildren(la, only, 0), 0u) << "no common names, no pairs";
}

}  // namespace
}  // namespace velmark
