#pragma once
// The thread that loads and compares for the window, so the window keeps painting and answering
// while a large document is read. One job runs at a time; the window starts the next one only
// after the last one reported back. While a job runs, the document it fills or compares belongs
// to this thread: the window shows no element of it (the pane is not shown) until the finished
// signal arrives.
//
// The loader's parser messages are shown as boxes by the window's thread (ThreadedSink) while
// the load waits for the answer. Its "Exception" box follows MessageBoxOutput, like the
// comparison result box.
#include "engine/loader/Loader.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velmark {

class Comparison;
class LoaderBoxes;
class MessageSink;
class NameTable;
class ThreadedSink;
class XMLTree;
struct XMLNode;

class EngineWorker : public QObject {
    Q_OBJECT

public:
    // Every reference must outlive the worker. `boxes` shows the loader's messages on the
    // thread that creates the worker.
    EngineWorker(CompareOptions& options, NameTable& names, LoadHooks& hooks, Comparison& comparison,
                 MessageSink& boxes, QObject* parent = nullptr);
    ~EngineWorker() override;

    // Parses `path` into `document` on the worker thread; loadFinished follows.
    void StartLoad(XMLTree& document, const QString& path);
    // CompareDocuments(left, right) on the worker thread; compareFinished follows.
    void StartCompare(XMLNode* left, XMLNode* right);

    // Stops a running load at its next parser event (it ends as LoadOutcome::Stopped).
    void Cancel();
    // At shut-down: answers every pending box with Cancel, stops the load and waits for the
    // thread to end. Nothing can be started afterwards.
    void Stop();

    // The parser messages of the last load that the user chose not to be asked about.
    std::vector<std::u16string> TakeUnaskedMessages();

    // Facts of the last load; read them after loadFinished.
    const Loader& LastLoader() const { return *m_loader; }

signals:
    // Characters handled so far by the running load (about every 65536 of them).
    void progress(quint64 consumed);
    void loadFinished(velmark::LoadOutcome outcome);
    void compareFinished();

private:
    void Run(std::function<void()> job);

    Comparison& m_comparison;
    std::unique_ptr<MessageSink> m_filter;
    LoaderBoxes* m_boxes = nullptr;  // m_filter
    std::unique_ptr<ThreadedSink> m_sink;
    std::unique_ptr<MessageRouter> m_router;
    std::unique_ptr<Loader> m_loader;
    QThread m_thread;
    QObject m_runner;  // lives on m_thread; jobs are invoked through it
    bool m_stopped = false;
};

}  // namespace velmark
