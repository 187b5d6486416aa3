/*
 * Lets worker threads show message boxes by queuing each one to this object's thread and blocking
 * on a condition variable until the answer or Close arrives. A ticket ties each answer to the
 * request still waiting, so late or stale answers are dropped.
 */
#include "visual/shell/ThreadedSink.h"

#include <QMetaObject>
#include <QThread>

namespace velmark {

ThreadedSink::ThreadedSink(MessageSink& target, QObject* parent) : QObject(parent), m_target(target) {}

MessageAnswer ThreadedSink::Show(const Message& message)
{
    // On the owning thread the box is shown directly, since waiting here would block the very
    // event loop that must show it.
    if (QThread::currentThread() == thread())
        return m_target.Show(message);
    std::unique_lock lock(m_mutex);
    if (m_closed)
        return MessageAnswer::Cancel;
    const quint64 ticket = ++m_ticket;
    m_pending = &message;
    QMetaObject::invokeMethod(this, [this, ticket] { ShowPending(ticket); }, Qt::QueuedConnection);
    m_answered.wait(lock, [&] { return m_closed || m_answeredTicket == ticket; });
    m_pending = nullptr;
    return m_answeredTicket == ticket ? m_answer : MessageAnswer::Cancel;
}

void ThreadedSink::ShowPending(quint64 ticket)
{
    Message message;
    {
        std::lock_guard lock(m_mutex);
        if (m_closed || ticket != m_ticket || !m_pending)
            return;
        // The message is copied under the lock because the caller clears m_pending as soon as it
        // is released.
        message = *m_pending;
    }
    // The box runs its own event loop; the caller keeps waiting meanwhile.
    const MessageAnswer answer = m_target.Show(message);
    std::lock_guard lock(m_mutex);
    // If a newer request took the ticket meanwhile, this answer belongs to no waiting caller and
    // is dropped.
    if (ticket != m_ticket)
        return;
    m_answer = answer;
    m_answeredTicket = ticket;
    m_answered.notify_all();
}

void ThreadedSink::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_answered.notify_all();
}

void ThreadedSink::Reopen()
{
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

}  // namespace velmark
