/*
 * Worker-side calls queue rows under m_mutex and post lambdas to this object's thread as queued
 * invocations. Deliver runs only on that thread: it swaps the pending vector out and hands it to
 * the rows handler, at most once per kBatchIntervalMs, arming a single-shot timer when a batch
 * comes too soon. The end of a run and each message force a delivery first, so the window gets
 * every earlier row before the totals or the box.
 */
#include "folders/window/RunBridge.h"

#include <QTimer>

#include <algorithm>

namespace velmark {

RunBridge::RunBridge(RowsHandler rows, EndHandler ended, MessageHandler message, QObject* parent)
    : QObject(parent), m_rows(std::move(rows)), m_ended(std::move(ended)), m_message(std::move(message))
{
}

void RunBridge::RowAppended(std::unique_ptr<ResultRow> row)
{
    // Only the row that finds the queue empty posts a delivery; later rows join that pending
    // batch, so a burst of rows posts one event, not one per row.
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        first = m_pending.empty();
        m_pending.push_back(std::move(row));
    }
    if (first)
        QMetaObject::invokeMethod(this, [this] { Deliver(false); }, Qt::QueuedConnection);
}

void RunBridge::RunEnded(const FolderTotals& totals)
{
    QMetaObject::invokeMethod(
        this,
        [this, totals] {
            Deliver(true);
            m_ended(totals);
        },
        Qt::QueuedConnection);
}

void RunBridge::FilesCounted(std::int32_t files)
{
    QMetaObject::invokeMethod(
        this,
        [this, files] {
            if (m_counted)
                m_counted(files);
        },
        Qt::QueuedConnection);
}

MessageAnswer RunBridge::Show(const Message& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            Deliver(true);  // the rows before the box come first
            m_message(message);
        },
        Qt::QueuedConnection);
    // The answer is returned before the window has shown the box, so the worker never waits on it.
    return MessageAnswer::Ok;
}

void RunBridge::Deliver(bool force)
{
    // m_lastBatch is invalid until the first batch starts it, so the first delivery always goes at
    // once. Example: last batch 30 ms ago gives a wait of 20 ms; m_waiting keeps a second timer
    // from being armed meanwhile.
    if (!force && m_lastBatch.isValid() && m_lastBatch.elapsed() < kBatchIntervalMs) {
        if (!m_waiting) {
            m_waiting = true;
            const int wait = kBatchIntervalMs - static_cast<int>(m_lastBatch.elapsed());
            QTimer::singleShot(std::max(wait, 1), this, [this] {
                m_waiting = false;
                Deliver(true);
            });
        }
        return;
    }
    std::vector<std::unique_ptr<ResultRow>> rows;
    {
        const std::lock_guard lock(m_mutex);
        // The swap empties m_pending under the lock, and the handler runs after the lock is
        // released, so a slow handler does not block the worker's RowAppended.
        rows.swap(m_pending);
    }
    m_lastBatch.start();
    if (!rows.empty())
        m_rows(std::move(rows));
}

}  // namespace velmark
