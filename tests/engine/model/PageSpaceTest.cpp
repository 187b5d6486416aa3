// Blocks of the one address span and the 32-bit links that reach records in it.
#include "engine/model/NameTable.h"
#include "engine/model/PageBlock.h"
#include "engine/model/PageSpace.h"
#include "engine/model/XMLTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmark {
namespace {

bool AllZero(const std::byte* at, size_t bytes)
{
    // Returns true for zero bytes as well.
    return std::all_of(at, at + bytes, [](std::byte b) { return b == std::byte{0}; });
}

TEST(PageSpaceTest, RoomGivenBackIsJoinedAndTakenAgain)
{
    struct Step {
        char op;  // 't' takes `bytes` expecting `at` (-1: refused), 'g' gives `bytes` back at `at`
        size_t bytes;
        long at;
    };
    struct Case {
        const char* why;
        std::vector<Step> steps;
        // top is the first offset never handed out; runs counts the free runs below it.
        size_t top;
        size_t runs;
    } const cases[] = {
        {"blocks follow each other from the first offset", {{'t', 4, 16}, {'t', 8, 20}}, 28, 0},
        {"the last block given back lowers the top", {{'t', 4, 16}, {'t', 8, 20}, {'g', 8, 20}}, 20, 0},
        {"neighbours given back join, and a block of both sizes takes their place",
         {{'t', 4, 16}, {'t', 4, 20}, {'t', 4, 24}, {'g', 4, 16}, {'g', 4, 20}, {'t', 8, 16}}, 28, 0},
        {"a run joins both neighbours and then the top",
         {{'t', 4, 16}, {'t', 4, 20}, {'t', 4, 24}, {'g', 4, 16}, {'g', 4, 24}, {'g', 4, 20}}, 16, 0},
        {"the smallest run that fits is taken, its rest stays free",
         {{'t', 8, 16}, {'t', 4, 24}, {'t', 4, 28}, {'t', 4, 32}, {'g', 8, 16}, {'g', 4, 28}, {'t', 2, 28}},
         36, 2},
        {"beyond the span is refused", {{'t', 40, 16}, {'t', 20, 56}, {'t', 30, -1}}, 76, 0},
    };
    // Traced example for the smallest-run case: giving back 8 at 16 and 4 at 28 leaves runs
    // [16,24) and [28,32). A take of 2 picks the 4-byte run at 28, leaving [30,32) free beside
    // [16,24), so 2 runs remain under top 36. In the last case 76 + 30 = 106 passes 100, so Take
    // fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Offsets run from 16 up to 100. Give merges a returned run with free neighbours and
        // lowers the top when the run ends there.
        PageSpace::FreeRuns room(100, 16);
        for (const Step& s : c.steps) {
            size_t offset = 0;
            if (s.op == 'g') {
                room.Give(static_cast<size_t>(s.at), s.bytes);
            } else if (s.at < 0) {
                EXPECT_FALSE(room.Take(s.bytes, offset));
            } else {
                ASSERT_TRUE(room.Take(s.bytes, offset));
                EXPECT_EQ(offset, static_cast<size_t>(s.at));
            }
        }
        EXPECT_EQ(room.Top(), c.top);
        EXPECT_EQ(room.RunCount(), c.runs);
    }
}

TEST(PageSpaceTest, BlocksComeZeroedFromTheSpanAlsoWhereWrittenBefore)
{
    constexpr size_t kBlock = 64 * 1024;
    // The second round starts after the first round's blocks are destroyed, so its blocks take
    // room that was filled with 0xAB.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first blocks" : "blocks in the room of the first");
        std::vector<PageBlock> blocks;
        for (int i = 0; i < 8; ++i) {
            PageBlock& block = blocks.emplace_back(kBlock);
            EXPECT_GT(block.Data(), PageSpace::Start()) << "step 0 reaches no block, so it serves as null";
            ASSERT_TRUE(AllZero(block.Data(), kBlock));
            // Filled so that reused room that was not cleared would fail the check in the next
            // round.
            std::memset(block.Data(), 0xAB, kBlock);
        }
    }
}

TEST(PageSpaceTest, LinksReachRecordsOfEveryDocumentAndReadLikePointers)
{
    NameTable names;
    XMLTree left;
    XMLTree right;
    XMLNode* l = left.Create(names.Intern(u"l", true), 0, 1, 1);
    XMLNode* child = left.Create(names.Intern(u"c", true), 0, 2, 1);
    left.AppendChild(nullptr, l);
    left.AppendChild(l, child);
    // Enough records for the second document to open blocks beyond its first.
    XMLNode* r = nullptr;
    // Only the last record is kept as r; the rest only fill up the second document's blocks.
    for (int i = 0; i < 5000; ++i)
        r = right.Create(names.Intern(u"r", true), 0, 1, 1);
    l->partner = r;
    r->partner = l;

    EXPECT_EQ(l->partner, r);
    // r->partner is l, whose first child is child, whose parent is l again.
    EXPECT_EQ(r->partner->firstChild->parent, l) << "links chain like pointers";
    EXPECT_EQ(child->nextSibling, nullptr);
    // An empty link converts to false.
    EXPECT_FALSE(child->firstChild);
    EXPECT_EQ(l->lastChild, child);

    const XMLNode copy = *l;  // a copy of the record links to the same records
    EXPECT_EQ(copy.firstChild, child);
    EXPECT_EQ(copy.partner, r);

    // Clearing one side leaves the other side's link in place.
    l->partner = nullptr;
    EXPECT_EQ(l->Partner(), nullptr);
    EXPECT_EQ(r->Partner(), l);
}

}  // namespace
}  // namespace velmark
