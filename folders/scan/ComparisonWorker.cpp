/*
 * Runs one comparison on a background thread and keeps its totals. Start joins any earlier thread
 * before launching, and the destructor joins too, so the thread never outlives the worker's
 * references. Run can also be called directly; it walks once silently to count files when asked,
 * then walks for real.
 */
#include "folders/scan/ComparisonWorker.h"

#include "folders/scan/Dir.h"

namespace velmark {

ComparisonWorker::ComparisonWorker(PairComparer& comparer, RowSink& sink, MessageRouter& router,
                                   const CancelToken* cancel)
    : m_comparer(comparer), m_sink(sink), m_router(router), m_cancel(cancel)
{
}

ComparisonWorker::~ComparisonWorker()
{
    Wait();
}

void ComparisonWorker::Start(RunSettings settings, std::unique_ptr<Path> left, std::unique_ptr<Path> right)
{
    Wait();
    // Reset on the caller's thread after the earlier thread was joined, so nothing writes the
    // totals concurrently.
    m_totals = {};
    m_thread = std::thread([this, settings = std::move(settings), left = std::move(left),
                            right = std::move(right)]() mutable {
        m_totals = Run(settings, std::move(left), std::move(right), m_comparer, m_sink, m_router, m_cancel);
    });
}

void ComparisonWorker::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

FolderTotals ComparisonWorker::Run(const RunSettings& settings, std::unique_ptr<Path> left,
                                   std::unique_ptr<Path> right, PairComparer& comparer, RowSink& sink,
                                   MessageRouter& router, const CancelToken* cancel, FolderSystem& system)
{
    if (settings.countFirst) {
        // The listing walk shows nothing: its boxes would come again in the run.
        MessageRouter silent;
        silent.SetConsoleOutput(false);
        silent.SetMessageBoxOutput(false);
        FolderTotals counted;
        Dir counter(settings, comparer, sink, silent, counted, cancel, system);
        counter.CountOnly();
        counter.Iterate(*left, *right);
        // Only the sum of the counting walk's totals is used; the real walk starts again from
        // fresh totals.
        sink.FilesCounted(counted.Total());
    }
    FolderTotals totals;
    {
        // The inner scope destroys the Dir before the paths are released and before RunEnded is
        // sent.
        Dir dir(settings, comparer, sink, router, totals, cancel, system);
        dir.Iterate(*left, *right);
    }
    left.reset();
    right.reset();
    sink.RunEnded(totals);
    return totals;
}

}  // namespace velmark
