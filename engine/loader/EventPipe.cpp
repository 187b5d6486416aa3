#include "engine/loader/EventPipe.h"

#include "platform/Cores.h"

#include <utility>

namespace velmark {

namespace {
// A batch that grew far beyond the usual size for one huge event is not kept for reuse.
constexpr size_t kKeepCapacity = EventPipe::kBatchUnits * 4;
}  // namespace

EventPipe::EventPipe(std::function<void(const EventBatch&)> apply, std::function<void()> idle,
                     std::function<bool()> spare)
    : m_apply(std::move(apply)), m_idle(std::move(idle)), m_spare(std::move(spare))
{
}

EventPipe::~EventPipe() { Finish(); }

void EventPipe::Hand()
{
    if (!m_thread.joinable()) {
        if (m_handed == 0)
            m_ownThread = UsableCores() > 1;
        if (m_handed < kInlineBatches || !m_ownThread) {
            m_handed += m_handed < kInlineBatches ? 1 : 0;
            m_apply(m_current);
            m_current.Clear();
            return;
        }
        StartThread();
    }
    std::unique_lock lock(m_mutex);
    while (m_queue.size() >= kMaxQueued) {
        if (m_spare) {
            lock.unlock();
            const bool worked = m_spare();
            lock.lock();
            if (worked)
                continue;
        }
        m_parserWaiting = true;
        m_room.wait(lock, [&] { return m_queue.size() < kMaxQueued; });
        m_parserWaiting = false;
    }
    m_queue.push_back(std::move(m_current));
    m_current = TakeFree();
    if (m_builderWaiting && m_queue.size() >= kWakeQueued)
        m_work.notify_one();
}

// The builder's core still holds the lines of a batch it has just read; were the parser to write
// that batch again at once, each of its writes would wait for the line to come back from the other
// core. Built batches are reused oldest first, and only once kRingBatches of them wait, by which
// time the builder's own work has pushed their lines out of its caches.
EventBatch EventPipe::TakeFree()
{
    if (m_free.size() < kRingBatches)
        return EventBatch(kBatchUnits + kBatchUnits / 8);
    EventBatch batch = std::move(m_free.front());
    m_free.pop_front();
    return batch;
}

void EventPipe::StartThread()
{
    m_quit = false;
    m_thread = std::thread([this] { Run(); });
}

void EventPipe::Run()
{
    std::unique_lock lock(m_mutex);
    bool idleDone = false;
    for (;;) {
        if (m_queue.empty()) {
            if (m_quit)
                return;
            if (!idleDone && m_idle) {
                idleDone = true;
                lock.unlock();
                m_idle();
                lock.lock();
                continue;
            }
            m_builderWaiting = true;
            m_work.wait(lock, [&] { return !m_queue.empty() || m_quit; });
            m_builderWaiting = false;
            continue;
        }
        EventBatch batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        idleDone = false;
        lock.unlock();
        m_apply(batch);
        batch.Clear();
        lock.lock();
        m_busy = false;
        if (batch.Capacity() <= kKeepCapacity)
            m_free.push_back(std::move(batch));
        if (m_parserWaiting)
            m_room.notify_one();
    }
}

void EventPipe::Flush()
{
    if (!m_thread.joinable()) {
        if (!m_current.Empty())
            m_apply(m_current);
        m_current.Clear();
        return;
    }
    std::unique_lock lock(m_mutex);
    if (!m_current.Empty()) {
        m_queue.push_back(std::move(m_current));
        m_current = TakeFree();
    }
    // Fewer than kWakeQueued batches may wait with the builder asleep: it is woken whatever waits.
    if (m_builderWaiting && !m_queue.empty())
        m_work.notify_one();
    m_parserWaiting = true;
    m_room.wait(lock, [&] { return m_queue.empty() && !m_busy; });
    m_parserWaiting = false;
}

void EventPipe::Finish()
{
    Flush();
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_work.notify_one();
        m_thread.join();
    }
    m_handed = 0;
    if (m_current.Capacity() > kKeepCapacity)
        m_current = EventBatch();
}

}  // namespace velmark
