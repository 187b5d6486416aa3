/*
 * Checks how NameTable interns names. The case rule decides whether different spellings share an
 * id, while each spelling keeps an entry of its own. Each id holds a bucket from the name hash in
 * its low byte. Stored forms survive later interning and Clear, and the shared document item
 * stands apart with id -1.
 */
#include "engine/model/NameTable.h"
#include "engine/model/Hashing.h"

#include <gtest/gtest.h>

#include <string>

namespace velmark {
namespace {

TEST(NameTable, CaseRuleDecidesWhetherWrittenFormsShareAnId)
{
    NameTable sensitive;
    const HashItem* a = sensitive.Intern(u"Item", true);
    const HashItem* b = sensitive.Intern(u"ITEM", true);
    EXPECT_NE(a->id, b->id);
    // Interning the same form again returns the same entry.
    EXPECT_EQ(a, sensitive.Intern(u"Item", true));

    NameTable insensitive;
    const HashItem* c = insensitive.Intern(u"Item", false);
    const HashItem* d = insensitive.Intern(u"ITEM", false);
    const HashItem* e = insensitive.Intern(u"item", false);
    EXPECT_EQ(c->id, d->id);
    EXPECT_EQ(c->id, e->id);
    // Each written form keeps an entry of its own for output.
    EXPECT_EQ(d->Form(), u"ITEM");
    EXPECT_EQ(e->Form(), u"item");
    EXPECT_EQ(d, insensitive.Intern(u"ITEM", false));
    // One id with three entries, one per written form.
    EXPECT_EQ(insensitive.Size(), 3u);
}

TEST(NameTable, IdsCarryTheBucketInTheLowByteAndCountUpInSteps)
{
    NameTable t;
    // Find three names of one bucket by brute force.
    std::u16string names[3];
    int found = 0;
    // The bucket is the low 8 bits of the case-sensitive hash. "n0" is the first name tried, so it
    // is always one of the three.
    const uint32_t bucket = NameHash32(u"n0", true) & 0xFF;
    for (int i = 0; found < 3 && i < 100000; ++i) {
        std::u16string n = u"n";
        for (char ch : std::to_string(i))
            n.push_back(char16_t(ch));
        if ((NameHash32(n, true) & 0xFF) == bucket)
            names[found++] = n;
    }
    ASSERT_EQ(found, 3);
    for (int i = 0; i < 3; ++i) {
        const HashItem* h = t.Intern(names[i], true);
        EXPECT_EQ(h->id & 0xFF, int32_t(bucket));
        // The first name of a bucket gets the bucket number itself and each later one 256 more:
        // bucket, bucket+256, bucket+512.
        EXPECT_EQ(h->id, int32_t(bucket) + 256 * i) << i;
    }
}

TEST(NameTable, LongFormsEmptyFormsAndClear)
{
    NameTable t;
    // An empty name is not interned.
    EXPECT_EQ(t.Intern(u"", true), nullptr);
    const std::u16string longName(10000, u'x');
    const HashItem* h = t.Intern(longName, true);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Form(), longName);
    const HashItem* shortOne = t.Intern(u"a", true);
    EXPECT_EQ(shortOne->Form(), u"a");
    EXPECT_EQ(h->Form(), longName);  // a later block did not move it
    t.Clear();
    EXPECT_EQ(t.Size(), 0u);
    // After Clear, ids start again from the bucket number itself.
    EXPECT_EQ(t.Intern(u"a", true)->id, int32_t(NameHash32(u"a", true) & 0xFF));
}

TEST(NameTable, DocumentItemHasIdMinusOne)
{
    EXPECT_EQ(NameTable::DocumentItem()->id, -1);
    EXPECT_EQ(NameTable::DocumentItem()->hash, 0u);
    EXPECT_TRUE(NameTable::DocumentItem()->Form().empty());
}

}  // namespace
}  // namespace velmark
