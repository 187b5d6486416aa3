/*
 * Checks the hashing functions against hand-worked values and against each other: the rolling name
 * hash, what each value mode ignores, how attribute hashes and weights add up, and how child
 * summaries feed the node hash. Each test builds its own inputs, and no state is shared between
 * tests.
 */
#include "engine/model/Hashing.h"
#include "engine/model/XMLTree.h"

#include <gtest/gtest.h>

#include <array>

namespace velmark {
namespace {

TEST(Hashing, NameHash32FollowsTheRollingFormula)
{
    // An empty name gives 0, and a one-unit name gives the unit itself.
    EXPECT_EQ(NameHash32(u"", true), 0u);
    EXPECT_EQ(NameHash32(u"a", true), uint32_t(u'a'));
    // h = (h >> 24) + h * 37 + ch, on 64 bits, low 32 bits kept.
    uint64_t h = u'a';
    h = (h >> 24) + h * 37 + u'b';
    h = (h >> 24) + h * 37 + u'c';
    EXPECT_EQ(NameHash32(u"abc", true), uint32_t(h));
    // The case-insensitive hash upper-cases first, so "abc" matches "ABC" hashed as written; the
    // next line checks the same for a non-ASCII letter.
    EXPECT_EQ(NameHash32(u"abc", false), NameHash32(u"ABC", true));
    EXPECT_EQ(NameHash32(u"\u00e9t\u00e9", false), NameHash32(u"\u00c9T\u00c9", false));
}

TEST(Hashing, ValueModesIgnoreWhiteSpaceAndCase)
{
    const ValueHash aSpaceB = HashValue(u"A b");
    const ValueHash ab = HashValue(u"ab");
    const ValueHash lowerUpper = HashValue(u"a B");
    // Mode 1 drops white space but keeps case.
    EXPECT_EQ(aSpaceB.mode[1], HashValue(u"Ab").mode[1]);
    EXPECT_NE(aSpaceB.mode[1], ab.mode[1]);
    // Mode 2 upper-cases but keeps white space, so both values become "A B".
    EXPECT_EQ(aSpaceB.mode[2], lowerUpper.mode[2]);
    EXPECT_NE(aSpaceB.mode[0], lowerUpper.mode[0]);
    // Mode 3 does both, so "A b" and "ab" meet as "AB".
    EXPECT_EQ(aSpaceB.mode[3], ab.mode[3]);
    EXPECT_EQ(aSpaceB.nonWhiteSpace, 2u);
    // White space is dropped, not collapsed: tab, line feed and carriage return count as white.
    EXPECT_EQ(HashValue(u"a\t\r\n b").mode[1], ab.mode[1]);
    // A no-break space does not count as white space in these modes.
    EXPECT_NE(HashValue(u"a\u00a0b").mode[1], ab.mode[1]);
}

TEST(Hashing, AttributeOrderDoesNotMatterAndWhiteSpaceValuesWeighNothing)
{
    // Adds each attribute into per-mode sums and totals the weights that AddAttributeHash returns.
    auto hashOf = [](std::initializer_list<std::pair<std::u16string_view, std::u16string_view>> attrs,
                     uint32_t* weight) {
        std::array<uint64_t, kModes> h{};
        *weight = 0;
        for (auto [name, value] : attrs) {
            AttributeValueHash v;
            v.value = HashValue(value);
            *weight += AddAttributeHash(h.data(), name, v, true);
        }
        return h;
    };
    uint32_t w1, w2, w3;
    EXPECT_EQ(hashOf({{u"a", u"1"}, {u"b", u"x y"}}, &w1), hashOf({{u"b", u"x y"}, {u"a", u"1"}}, &w2));
    EXPECT_EQ(w1, w2);
    // Each attribute weighs its name length, plus 3, plus the non-white units of its value. So
    // a="1" gives 1+3+1 = 5, and b="x y" gives 1+3+2 = 6.
    EXPECT_EQ(w1, (1u + 3u + 1u) + (1u + 3u + 2u));

    // Single-character names and values still tell their values apart.
    uint32_t w4;
    EXPECT_NE(hashOf({{u"n", u"1"}}, &w4)[0], hashOf({{u"n", u"2"}}, &w4)[0]);
    EXPECT_NE(hashOf({{u"n", u"1"}}, &w4)[0], 0u);

    // A value of only white space still changes the hash, though it adds no weight.
    EXPECT_NE(hashOf({{u"name", u"   "}}, &w3)[0], 0u);
    EXPECT_EQ(w3, 4u + 3u);  // name length + 3, value part 0
}

TEST(Hashing, SummariesAndNodeHashTellShapesApart)
{
    XMLTree doc;
    NameTable names;
    auto make = [&](std::u16string_view name) { return doc.Create(names.Intern(name, true), 0, 1, 1); };
    XMLNode* p1 = make(u"p");
    XMLNode* p2 = make(u"p");
    XMLNode* a = make(u"a");
    XMLNode* b = make(u"b");
    // Only a carries text, so its weight of 1 is the parent's whole descTextWeight.
    a->TextHashRef(0) = HashValue(u"x").mode[0];
    a->textWeight = 1;
    AddChildSummary(*p1, *a, 0);
    AddChildSummary(*p1, *b, 0);
    AddChildSummary(*p2, *b, 0);
    AddChildSummary(*p2, *a, 0);
    EXPECT_EQ(p1->descendantCount, 2u);
    EXPECT_EQ(p1->structureSig, p2->structureSig);  // the sums do not depend on child order
    EXPECT_EQ(p1->childTextSig, p2->childTextSig);
    EXPECT_EQ(p1->descTextWeight, 1);
    EXPECT_EQ(NodeHash(*p1, 0), NodeHash(*p2, 0));
    // p3 gets only one of the two children, so its summary and node hash must differ from p1's.
    XMLNode* p3 = make(u"p");
    AddChildSummary(*p3, *a, 0);
    EXPECT_NE(p3->structureSig, p1->structureSig);
    EXPECT_NE(NodeHash(*p3, 0), NodeHash(*p1, 0));
}

}  // namespace
}  // namespace velmark
