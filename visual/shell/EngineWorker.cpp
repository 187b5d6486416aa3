#include "visual/shell/EngineWorker.h"

#include "engine/compare/Comparison.h"
#include "engine/options/CompareOptions.h"
#include "platform/MessageOutput.h"
#include "visual/shell/ThreadedSink.h"

#include <utility>
#include <vector>

#include <QMetaObject>

namespace velmark {

// Parser exceptions are reported only while MessageBoxOutput is on (another program's request
// turns it off); every other box of the loader is shown. A file with many errors does not ask
// about each: at the second parser message the user may choose to go on without asking, and
// the messages not shown are kept to be listed once the load ends.
class LoaderBoxes : public MessageSink {
public:
    LoaderBoxes(MessageSink& target, const CompareOptions& options) : m_target(target), m_options(options) {}

    MessageAnswer Show(const Message& message) override
    {
        if (message.caption == u"Exception" && !m_options.MessageBoxOutput)
            return MessageAnswer::Ok;
        if (message.buttons != MessageButtons::OkCancel)
            return m_target.Show(message);
        // A parser message asking whether to go on.
        if (m_quiet) {
            m_unasked.push_back(message.text);
            return MessageAnswer::Ok;
        }
        const MessageAnswer answer = m_target.Show(message);
        if (answer != MessageAnswer::Ok || ++m_asked != 2)
            return answer;
        Message question;
        question.caption = message.caption;
        question.text = u"This file holds more than one error.\n\nAsk about each of them?\n\n"
                        u"No: the loading goes on without asking, and the messages are listed when it ends.";
        question.icon = MessageIcon::Question;
        question.buttons = MessageButtons::YesNo;
        m_quiet = m_target.Show(question) != MessageAnswer::Ok;
        return MessageAnswer::Ok;
    }

    // A new load asks again.
    void Reset()
    {
        m_asked = 0;
        m_quiet = false;
        m_unasked.clear();
    }
    std::vector<std::u16string> TakeUnasked() { return std::exchange(m_unasked, {}); }

private:
    MessageSink& m_target;
    const CompareOptions& m_options;
    int m_asked = 0;
    bool m_quiet = false;
    std::vector<std::u16string> m_unasked;
};

EngineWorker::EngineWorker(CompareOptions& options, NameTable& names, LoadHooks& hooks, Comparison& comparison,
                           MessageSink& boxes, QObject* parent)
    : QObject(parent),
      m_comparison(comparison),
      m_filter(std::make_unique<LoaderBoxes>(boxes, options)),
      m_boxes(static_cast<LoaderBoxes*>(m_filter.get())),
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
    m_boxes->Reset();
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

std::vector<std::u16string> EngineWorker::TakeUnaskedMessages() { return m_boxes->TakeUnasked(); }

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
