#pragma once
// Carries what a run produces from the worker thread to the window thread without ever waiting
// for the window: rows are queued and delivered in batches (one queued call per batch, so a busy
// window receives many rows at once), the end of the run and the worker's message boxes are
// posted. The worker can therefore not deadlock against a window busy in a box of its own.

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

    // The handlers run on the thread of this object (the window's).
    RunBridge(RowsHandler rows, EndHandler ended, MessageHandler message, QObject* parent = nullptr);

    // Worker side.
    void RowAppended(std::unique_ptr<ResultRow> row) override;
    void RunEnded(const FolderTotals& totals) override;
    // Posts the box and answers Ok at once (a run's boxes only inform).
    MessageAnswer Show(const Message& message) override;

private:
    void Deliver();

    RowsHandler m_rows;
    EndHandler m_ended;
    MessageHandler m_message;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<ResultRow>> m_pending;
};

}  // namespace velmark
