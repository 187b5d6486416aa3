#pragma once
// The thread that performs one run: walks the two folders, compares every pair through the
// library, hands each row over as soon as it exists, and ends the library's series.

#include <memory>
#include <thread>

#include "folders/scan/FolderSystem.h"
#include "folders/scan/PairComparer.h"
#include "folders/scan/Path.h"
#include "folders/scan/ResultRow.h"
#include "folders/scan/RunInterfaces.h"
#include "platform/MessageOutput.h"

namespace velmark {

class ComparisonWorker {
public:
    // The comparer, sink, router and token (may be null) must outlive the worker. The comparer
    // is only ever called from the worker thread; the router's sink shows boxes from there too.
    ComparisonWorker(PairComparer& comparer, RowSink& sink, MessageRouter& router, const CancelToken* cancel = nullptr);
    // Waits for a run still going.
    ~ComparisonWorker();

    ComparisonWorker(const ComparisonWorker&) = delete;
    ComparisonWorker& operator=(const ComparisonWorker&) = delete;

    // Starts a run of two usable paths on a new thread; the worker releases the paths at its
    // end. A run still going is waited for first, so two runs never overlap.
    void Start(RunSettings settings, std::unique_ptr<Path> left, std::unique_ptr<Path> right);
    // Returns once the run started last has ended (at once when none was started).
    void Wait();
    // The totals of the last run; read after Wait.
    const FolderTotals& Totals() const { return m_totals; }

    // The thread procedure, also callable on the caller's thread: with settings.countFirst the
    // listing walk and sink.FilesCounted, then totals from 0, the walk at top level, the paths released, then sink.RunEnded with the totals, which it returns.
    // Folders are read and examined through `system`.
    static FolderTotals Run(const RunSettings& settings, std::unique_ptr<Path> left, std::unique_ptr<Path> right,
                            PairComparer& comparer, RowSink& sink, MessageRouter& router,
                            const CancelToken* cancel = nullptr, FolderSystem& system = SystemFolders());

private:
    PairComparer& m_comparer;
    RowSink& m_sink;
    MessageRouter& m_router;
    const CancelToken* m_cancel;
    FolderTotals m_totals;
    std::thread m_thread;
};

}  // namespace velmark
