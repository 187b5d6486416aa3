#pragma once
// A message sink the loading thread can call: each box is shown by `target` on the thread of the
// user interface while the caller waits for the answer. After Close every waiting and later
// caller gets Cancel at once, so a load being stopped at shut-down never waits for a box.
#include "platform/MessageOutput.h"

#include <QObject>

#include <condition_variable>
#include <mutex>

namespace velmark {

class ThreadedSink : public QObject, public MessageSink {
    Q_OBJECT

public:
    // `target` must outlive this sink and is called on this object's thread only.
    explicit ThreadedSink(MessageSink& target, QObject* parent = nullptr);

    MessageAnswer Show(const Message& message) override;
    // Releases every waiting caller with Cancel and answers Cancel from now on.
    void Close();
    // Answers boxes again (a new load after Close).
    void Reopen();

private:
    void ShowPending(quint64 ticket);

    MessageSink& m_target;
    std::mutex m_mutex;
    std::condition_variable m_answered;
    bool m_closed = false;
    quint64 m_ticket = 0;
    quint64 m_answeredTicket = 0;
    const Message* m_pending = nullptr;
    MessageAnswer m_answer = MessageAnswer::Ok;
};

}  // namespace velmark
