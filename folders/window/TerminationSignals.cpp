/*
 * The constructor turns the descriptor from ForwardStopSignals into a read notifier, and each
 * activation drains every forwarded signal number and emits it. The destructor stops forwarding
 * only when a notifier was set up.
 */
#include "folders/window/TerminationSignals.h"

#include <QSocketNotifier>

#include "platform/Signals.h"

namespace velmark {

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    const int fd = ForwardStopSignals();
    if (fd < 0)
        return;
    m_notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::Read);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    delete m_notifier;
    StopForwardingSignals();
}

void TerminationSignals::Read()
{
    // The loop ends when NextForwardedSignal returns 0.
    while (const int number = NextForwardedSignal())
        emit received(number);
}

}  // namespace velmark
