#pragma once
// Carries what a run produces from the worker thread to the window thread without ever waiting
// for the window: rows are queued and delivered in batches, at most one batch every
// kBatchInterval so that the list is not laid out again for every row, and the end of the run
// and the worker's message boxes are posted (the rows before them delivered first). The worker can therefore not deadlock against a window busy in a box of its own.

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "folders/scan/RunInterfaces.h"
#include "platform/MessageOutput.h"

namespace velmark {

class RunBridge : public QObject, public RowSink, public MessageSink {
    Q_OBJECT

public:
    using RowsHandler = std::function<void(std::vector<std::unique_ptr<ResultRow>>)>;
    using EndHandler = std::function<void(const FolderTotals&)>;
    using MessageHandler = std::function<void(const Message&)>;

    static constexpr int kBatchIntervalMs = 50;

    // The handlers run on the thread of this object (the window's).
    RunBridge(RowsHandler rows, EndHandler ended, MessageHandler message, QObject* parent = nullptr);

    // Worker side.
    void RowAppended(std::unique_ptr<ResultRow> row) override;
    void RunEnded(const FolderTotals& totals) override;
    void FilesCounted(std::int32_t files) override;
    // Where the count of the listing walk goes (window thread); none by default.
    void SetCountHandler(std::function<void(std::int32_t)> counted) { m_counted = std::move(counted); }
    // Posts the box and answers Ok at once (a run's boxes only inform).
    MessageAnswer Show(const Message& message) override;

private:
    // Hands the queued rows over now (force) or, when the last batch went less than
    // kBatchIntervalMs ago, once that time is up.
    void Deliver(bool force);

    RowsHandler m_rows;
    EndHandler m_ended;
    MessageHandler m_message;
    std::function<void(std::int32_t)> m_counted;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ResultRow>> m_pending;
    QElapsedTimer m_lastBatch;   // window thread only
    bool m_waiting = false;      // a delayed delivery is scheduled (window thread only)
};

}  // namespace velmark
