#pragma once
// SIGTERM and SIGINT as events of the window thread: the handler only writes the signal's
// number to a socket pair; the window thread reads it and reports it, so the program ends as
// when its window is closed (the recent lists and check boxes are saved) instead of dying.

#include <QObject>

class QSocketNotifier;

namespace velmark {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the handlers for the process; one object at a time. The previous handlers come
    // back when it is destroyed.
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void Read();

    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace velmark
