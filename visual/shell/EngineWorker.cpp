#include "visual/shell/EngineWorker.h"

#include "engine/compare/Comparison.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "visual/shell/ThreadedSink.h"

#include <QMetaObject>

namespace velmark {
namespace {

// Parser exceptions are reported only while MessageBoxOutput is on (another program's request
// turns it off); every other box of the loader is shown.
class LoaderBoxes : public MessageSink {
public:
    LoaderBoxes(MessageSink& target, const CompareOptions& options) : m_target(target), m_options(options) {}

    MessageAnswer Show(const Message& message) override
    {
        if (message.caption == u"Exception" && !m_options.MessageBoxOutput)
            return MessageAnswer::Ok;
        return m_target.Show(message);
    }

private:
    MessageSink& m_target;
    const CompareOptions& m_options;
};

}  // namespace

EngineWorker::EngineWorker(CompareOptions& options, NameTable& names, LoadHooks& hooks, Comparison& comparison,
                           MessageSink& boxes, QObject* parent)
    : QObject(parent),
      m_comparison(comparison),
      m_filter(std::make_unique<LoaderBoxes>(boxes, options)),
      m_sink(std::make_unique<ThreadedSink>(*m_filter)),
      m_router(std::make_unique<MessageRouter>(m_sink.get())),
      m_loader(std::make_unique<Loader>(options, names, *m_router, LoadVariant::Visual))
{
    qRegisterMetaType<velmark::LoadOutcome>("velmark::LoadOutcome");
    m_loader->SetHooks(&hooks);
    m_loader->SetProgress([this](uint64_t consumed) { emit progress(static_cast<quint64>(consumed)); });
    m_thread.setObjectName(QStringLiteral("loader"));
    m_runner.moveToThread(&m_thread);
    m_thread.start();
}

EngineWorker::~EngineWorker() { Stop(); }

void EngineWorker::Run(std::function<void()> job)
{
    if (m_stopped)
        return;
    QMetaObject::invokeMethod(&m_runner, std::move(job), Qt::QueuedConnection);
}

void EngineWorker::StartLoad(XMLTree& document, const QString& path)
{
    m_sink->Reopen();
    Run([this, &document, name = path.toStdU16String()] {
        const LoadOutcome outcome = m_loader->LoadDocument(name, document);
        emit loadFinished(outcome);
    });
}

void EngineWorker::StartCompare(XMLNode* left, XMLNode* right)
{
    Run([this, left, right] {
        m_comparison.CompareDocuments(left, right);
        emit compareFinished();
    });
}

void EngineWorker::Cancel() { m_loader->RequestCancel(); }

void EngineWorker::Stop()
{
    if (m_stopped)
        return;
    m_stopped = true;
    m_sink->Close();
    m_loader->RequestCancel();
    m_thread.quit();
    m_thread.wait();
}

}  // namespace velmark
