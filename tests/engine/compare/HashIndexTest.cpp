/*
 * Checks that the hash indexes over a list of element pointers find exactly what a linear scan
 * with IsIdentical finds: the earliest identical entry that is still non-null, or kNotFound. The
 * list is shared with the index, so entries the caller nulls out while the index is in use must be
 * skipped. The list sizes sit on the edges that the case names give for each variant, from
 * byte-sized through word-sized to larger. Further tests bound the work done over a run of
 * identical entries, show that pathHash is not compared, check the ignore settings, and check the
 * name index in both its variants.
 */
#include "engine/compare/HashIndex.h"
#include "engine/compare/HashNameIndex.h"
#include "engine/compare/Identity.h"
#include "engine/model/NameTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace velmark {
namespace {

// Leaves that differ only in their text value: equal values make identical elements.
class HashIndexTest : public ::testing::Test {
protected:
    // Every leaf is named "item", so only the text hashes set below tell leaves apart; the same
    // value always gives the same hashes.
    XMLNode* Leaf(uint64_t value)
    {
        // A deque keeps earlier nodes at their addresses as more are added, which the stored list
        // pointers and later probes depend on.
        XMLNode& n = nodes.emplace_back();
        n.name = names.Intern(u"item", true);
        n.pathHash = n.NameId();
        // Setting the hash for every mode makes two equal values compare equal whichever mode the
        // settings select.
        for (int m = 0; m < kModes; ++m)
            n.TextHashRef(m) = value * 0x9E3779B97F4A7C15ull;
        n.textWeight = 1;
        return &n;
    }
    // Entry i gets value i % distinct; count 11 with distinct 4 gives 0,1,2,3,0,1,2,3,0,1,2, so
    // value v first appears at index v.
    std::vector<XMLNode*> Leaves(uint32_t count, uint32_t distinct)
    {
        std::vector<XMLNode*> list;
        for (uint32_t i = 0; i < count; ++i)
            list.push_back(Leaf(i % distinct));
        return list;
    }
    // What a linear scan finds: the earliest entry that is not null and identical.
    static int32_t Scan(const std::vector<XMLNode*>& list, const XMLNode& probe, const EngineSettings& s)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            if (IsIdentical(probe, list[i], s))
                return static_cast<int32_t>(i);
        }
        return HashIndex::kNotFound;
    }

    NameTable names;
    std::deque<XMLNode> nodes;
    EngineSettings settings;
};

TEST_F(HashIndexTest, EveryVariantFindsWhatALinearScanFinds)
{
    struct Case {
        const char* why;
        uint32_t count;
        uint32_t distinct;
    } const cases[] = {
        {"small list, byte index", 11, 4},
        {"largest byte list", 255, 40},
        {"smallest word list", 256, 100},
        {"largest word list", 65535, 3000},
        {"beyond the word index", 70000, 5000},
    };
    // A fixed seed nulls the same positions on every run, so a failure repeats.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<XMLNode*> list = Leaves(c.count, c.distinct);
        WithHashIndex(list.data(), c.count, settings, [&](const HashIndex& index) {
            // Match a third of the entries away, as a caller does while the index is in use.
            for (uint32_t i = 0; i < c.count / 3; ++i)
                list[random() % c.count] = nullptr;
            // About 64 values are probed per case: distinct 5000 gives step 78; distinct 4 gives
            // 4/64 = 0, raised to 1, so every value is probed.
            const uint32_t step = std::max(1u, c.distinct / 64);
            for (uint32_t v = 0; v < c.distinct; v += step) {
                const XMLNode& probe = *Leaf(v);
                ASSERT_EQ(index.Find(probe), Scan(list, probe, settings)) << "value " << v;
            }
            // Values run from 0 to distinct-1, so distinct+1 appears in no entry.
            EXPECT_EQ(index.Find(*Leaf(c.distinct + 1)), HashIndex::kNotFound);
        });
    }
}

TEST_F(HashIndexTest, EarliestUnmatchedOfSeveralIdenticalWins)
{
    std::vector<XMLNode*> list = Leaves(20, 5);  // value 2 at 2, 7, 12, 17
    const XMLNode& probe = *Leaf(2);
    const HashByteIndex index(list.data(), 20, settings);
    EXPECT_EQ(index.Find(probe), 2);
    list[2] = nullptr;
    EXPECT_EQ(index.Find(probe), 7);
    list[7] = list[12] = list[17] = nullptr;
    EXPECT_EQ(index.Find(probe), HashIndex::kNotFound);
}

// If Find started from the front on every call, count 200 would cost about 200·201/2 = 20100
// examinations; the bound is 400.
TEST_F(HashIndexTest, TakingARunOfIdenticalEntriesLooksAtEachAboutOnce)
{
    // One bucket full of identical entries, taken one by one as a caller matches them away.
    for (uint32_t count : {200u, 60000u, 70000u}) {
        SCOPED_TRACE(count);
        std::vector<XMLNode*> list = Leaves(count, 1);
        const XMLNode& probe = *Leaf(0);
        WithHashIndex(list.data(), count, settings, [&](const HashIndex& index) {
            for (uint32_t i = 0; i < count; ++i) {
                const int32_t j = index.Find(probe);
                ASSERT_EQ(j, static_cast<int32_t>(i));
                list[static_cast<size_t>(j)] = nullptr;
            }
            EXPECT_EQ(index.Find(probe), HashIndex::kNotFound);
            EXPECT_LE(index.Examined(), 2ull * count);
        });
    }
}

// Only pathHash differs from entry 17, so finding 17 shows that the index and identity ignore it.
TEST_F(HashIndexTest, IndexFindsIdenticalElementsUnderAnotherPath)
{
    // Two selected elements of different paths: their children differ in pathHash only.
    std::vector<XMLNode*> list = Leaves(30, 30);
    XMLNode* probe = Leaf(17);
    probe->pathHash = 12345;
    const HashByteIndex index(list.data(), 30, settings);
    EXPECT_EQ(index.Find(*probe), 17);
}

// With values ignored, only entry 9 shares the probe's attribute hash. With attributes ignored as
// well, every entry matches by name, so the earliest one, 0, wins.
TEST_F(HashIndexTest, IndexHonoursIgnoredValuesAndAttributes)
{
    std::vector<XMLNode*> list = Leaves(30, 30);
    XMLNode* probe = Leaf(1000);  // a text no entry has
    probe->AttrHashRef(0) = 99;
    probe->attrWeight = 3;
    list[9]->AttrHashRef(0) = 99;
    list[9]->attrWeight = 3;
    EngineSettings s;
    s.ignoreValues = true;
    const HashByteIndex byAttributes(list.data(), 30, s);
    EXPECT_EQ(byAttributes.Find(*probe), 9);
    s.ignoreAttributes = true;
    const HashByteIndex byNameOnly(list.data(), 30, s);
    EXPECT_EQ(byNameOnly.Find(*probe), 0);
}

// The low byte of id i is i % 7, so the ids collide on it while all of them stay distinct and
// non-negative. That makes -1 absent, and ids[count-1]+256 too, since its low byte differs from
// that of ids[count].
TEST(HashNameIndexTest, FindsTheFirstEqualIdInBothVariants)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 3000; ++i)
        ids.push_back(i * 256 + (i % 7));  // many ids share a low byte
    for (uint32_t count : {11u, 255u, 256u, 3000u}) {
        SCOPED_TRACE(count);
        WithNameIndex(ids.data(), count, [&](const HashNameIndex& index) {
            // A step of 13 samples positions through the list, including index 0.
            for (uint32_t i = 0; i < count; i += 13)
                EXPECT_EQ(index.Find(ids[i]), static_cast<int32_t>(i));
            EXPECT_EQ(index.Find(-1), HashNameIndex::kNotFound);
            EXPECT_EQ(index.Find(ids[count - 1] + 256), HashNameIndex::kNotFound);
        });
    }
}

}  // namespace
}  // namespace velmark
