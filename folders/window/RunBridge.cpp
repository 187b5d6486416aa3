#include "folders/window/RunBridge.h"

namespace velmark {

RunBridge::RunBridge(RowsHandler rows, EndHandler ended, MessageHandler message, QObject* parent)
    : QObject(parent), m_rows(std::move(rows)), m_ended(std::move(ended)), m_message(std::move(message))
{
}

void RunBridge::RowAppended(std::unique_ptr<ResultRow> row)
{
    bool first = false;
    {
        const std::lock_guard lock(m_mutex);
        first = m_pending.empty();
        m_pending.push_back(std::move(row));
    }
    if (first)
        QMetaObject::invokeMethod(this, &RunBridge::Deliver, Qt::QueuedConnection);
}

void RunBridge::RunEnded(const FolderTotals& totals)
{
    QMetaObject::invokeMethod(
        this,
        [this, totals] {
            Deliver();
            m_ended(totals);
        },
        Qt::QueuedConnection);
}

MessageAnswer RunBridge::Show(const Message& message)
{
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            Deliver();  // the rows before the box come first
            m_message(message);
        },
        Qt::QueuedConnection);
    return MessageAnswer::Ok;
}

void RunBridge::Deliver()
{
    std::vector<std::unique_ptr<ResultRow>> rows;
    {
        const std::lock_guard lock(m_mutex);
        rows.swap(m_pending);
    }
    if (!rows.empty())
        m_rows(std::move(rows));
}

}  // namespace velmark
