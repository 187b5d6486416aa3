// Calls from several threads at once wait for each other instead of sharing the library's state.
#include "LibraryTestSupport.h"

#include <atomic>
#include <thread>

namespace velmark::test {
namespace {

using Concurrency = LibraryTest;

TEST_F(Concurrency, OverlappingCallsGiveTheirOwnResults)
{
    const std::string settings = Settings(BoxesOnly());
    struct Pair {
        const char* second;
        int want;
    } pairs[] = {{"shop-copy.xml", 0}, {"shop-changed.xml", 1}, {"shop-deleted.xml", 2}, {"malformed.xml", 6}};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 12; ++i) {
                const Pair& pair = pairs[(t + i) % 4];
                const std::string first = Fixture("shop.xml"), second = Fixture(pair.second);
                const uint32_t flags = (i % 3 == 0) ? 980 | TARVEX_BATCH_MODE : 980;
                const int code = CompareXMLA(first.c_str(), second.c_str(), nullptr, flags, settings.c_str());
                // A silent call without a result compares only the roots: 2 becomes 1.
                const int want = (flags & TARVEX_BATCH_MODE) && pair.want == 2 ? 1 : pair.want;
                if (code != want)
                    ++wrong;
                if (i % 5 == 4)
                    ClearMem();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace velmark::test
