#include "tests/engine/pairing/PairingFixture.h"

#include <set>

namespace velmark::test {
namespace {

TEST(AddRunTest, MergesOnlyTouchingRunsOfOneKind)
{
    HighlightRuns runs;
    EXPECT_TRUE(AddRun(runs, 2, 3, kRunChangedChars));
    EXPECT_TRUE(AddRun(runs, 5, 1, kRunChangedChars));   // touches, same kind: grows
    EXPECT_TRUE(AddRun(runs, 6, 2, kRunIgnored));        // touches, other kind
    EXPECT_TRUE(AddRun(runs, 9, 1, kRunIgnored));        // same kind, gap
    EXPECT_TRUE(AddRun(runs, 10, 0, kRunChangedValue));  // empty: nothing
    EXPECT_EQ(RunsOf(runs), (std::vector<HighlightRun>{{2, 4, 2}, {6, 2, 3}, {9, 1, 3}}));
    EXPECT_EQ(runs.lastEnd, 10u);
    EXPECT_EQ(runs.lastKind, kRunIgnored);
}

TEST(AddRunTest, BeyondCapacityTheRestIsDropped)
{
    HighlightRuns runs;
    size_t accepted = 0;
    for (uint32_t k = 0; k < 500; ++k) {
        if (!AddRun(runs, 2 * k, 1, kRunChangedChars))
            break;
        ++accepted;
    }
    EXPECT_EQ(accepted, HighlightRuns::kCapacity - 1);  // the 400th add reports a full table
    ASSERT_EQ(runs.size(), HighlightRuns::kCapacity);
    EXPECT_EQ(runs[399], (HighlightRun{798, 1, 2}));
    EXPECT_FALSE(AddRun(runs, 799, 1, kRunChangedChars));  // not even merged any more
    EXPECT_EQ(runs[399].length, 1u);
    EXPECT_EQ(runs.size(), HighlightRuns::kCapacity);
}

std::vector<std::pair<uint32_t, uint32_t>> Take(CandidateOrder& order, size_t n, int* slides = nullptr)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (size_t k = 0; k < n; ++k) {
        out.emplace_back(order.X(), order.Y());
        if (order.Next() && slides)
            ++*slides;
    }
    return out;
}

TEST(CandidateOrderTest, NearestPairsFirstThenTheWindowSlides)
{
    CandidateOrder order;
    using P = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(Take(order, 9), (P{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}, {2, 2}}));

    // Every pair within the reach comes exactly once before the first slide.
    order.Restart();
    int slides = 0;
    const size_t before = 65 * 65;
    const P all = Take(order, before, &slides);
    EXPECT_EQ(std::set(all.begin(), all.end()).size(), before);
    EXPECT_EQ(all.back(), std::make_pair(64u, 64u));
    EXPECT_EQ(slides, 1);  // the step after (64, 64)

    // After a slide: (63, 63), then distance 64 again, sliding every 2 * 64 + 2 steps.
    EXPECT_EQ(Take(order, 4, &slides), (P{{63, 63}, {64, 0}, {0, 64}, {64, 1}}));
    Take(order, 2 * 64 + 2 - 4, &slides);
    EXPECT_EQ(slides, 2);
    EXPECT_EQ(order.X(), 63u);

    order.Restart();
    EXPECT_TRUE(order.AtOrigin());
}

}  // namespace
}  // namespace velmark::test
