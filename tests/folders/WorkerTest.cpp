// The worker thread. These tests are meant to run under ThreadSanitizer too (a build tree of
// its own, without the address sanitizer):
//   cmake -S . -B build-tsan -G Ninja -DVELMARK_GUI=OFF -DCMAKE_BUILD_TYPE=Debug
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//         -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
//   cmake --build build-tsan -j2 --target folders_tests
//   build-tsan/tests/folders_tests

#include <gtest/gtest.h>

#include <condition_variable>

#include "FoldersTestSupport.h"

namespace velmark {
namespace {

// Holds the worker at its first row until the test lets it go on.
class GateSink : public RowSink {
public:
    void RowAppended(std::unique_ptr<ResultRow> row) override
    {
        std::unique_lock lock(m_mutex);
        m_rows.push_back(test::Describe(*row, m_root));
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    void RunEnded(const FolderTotals& totals) override
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_totals = totals;
        m_changed.notify_all();
    }

    void SetRoot(std::string root) { m_root = std::move(root); }
    // Waits for the first row and returns what has arrived by then, and whether the run ended.
    std::pair<std::vector<std::string>, bool> FirstRow()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_rows.empty(); });
        return {m_rows, m_ended};
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<std::string> Rows()
    {
        std::lock_guard lock(m_mutex);
        return m_rows;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_root;
    std::vector<std::string> m_rows;
    bool m_open = false;
    bool m_ended = false;
    FolderTotals m_totals;
};

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest()
    {
        m_router.SetConsoleOutput(false);
        test::BuildTree(m_root.Path(), {{"L/a.xml"}, {"R/a.xml"}, {"L/b.xml"}, {"R/b.xml"}, {"L/c.xml"}, {"R/c.xml"}});
        m_sink.SetRoot(m_root.Path());
    }
    void Start(ComparisonWorker& worker)
    {
        auto left = std::make_unique<Path>(), right = std::make_unique<Path>();
        left->init(FromUtf8(m_root / "L"), false, m_router);
        right->init(FromUtf8(m_root / "R"), false, m_router);
        worker.Start(test::Settings(false), std::move(left), std::move(right));
    }

    test::ScratchFolder m_root;
    RecordingSink m_boxes;
    MessageRouter m_router{&m_boxes};
    test::FakeComparer m_comparer;
    GateSink m_sink;
};

TEST_F(WorkerTest, HandsEachRowOverWhileTheRunGoesOn)
{
    ComparisonWorker worker(m_comparer, m_sink, m_router);
    Start(worker);
    const auto [rows, ended] = m_sink.FirstRow();
    EXPECT_EQ(rows, std::vector<std::string>{"L/a.xml | R/a.xml | 0"});
    EXPECT_FALSE(ended) << "the first row arrives before the run ends";
    m_sink.Open();
    worker.Wait();
    EXPECT_EQ(m_sink.Rows().size(), 3u);
    EXPECT_EQ(worker.Totals().identical, 6);
    EXPECT_EQ(m_comparer.clearMemCalls, 1);
    for (std::thread::id id : m_comparer.threads)
        EXPECT_NE(id, std::this_thread::get_id()) << "the library is called from the worker only";
}

TEST_F(WorkerTest, CancelledRunStopsAndStillEndsTheSeries)
{
    CancelFlag cancel;
    ComparisonWorker worker(m_comparer, m_sink, m_router, &cancel);
    Start(worker);
    m_sink.FirstRow();
    cancel.Cancel();
    m_sink.Open();
    worker.Wait();
    EXPECT_EQ(m_sink.Rows().size(), 1u);
    EXPECT_EQ(m_comparer.calls.size(), 1u);
    EXPECT_EQ(m_comparer.clearMemCalls, 1);
}

TEST_F(WorkerTest, SecondRunWaitsForTheFirstAndStartsFromZero)
{
    m_sink.Open();
    ComparisonWorker worker(m_comparer, m_sink, m_router);
    Start(worker);
    Start(worker);
    worker.Wait();
    EXPECT_EQ(m_sink.Rows().size(), 6u);
    EXPECT_EQ(worker.Totals().identical, 6) << "totals are per run";
    EXPECT_EQ(m_comparer.clearMemCalls, 2);
}

}  // namespace
}  // namespace velmark
