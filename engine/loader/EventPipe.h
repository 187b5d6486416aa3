#pragma once
// Carries the parser's events to the tree builder in batches. A small document is built on the
// parser's own thread, batch by batch; once a document has filled a few batches the builder moves
// to a thread of its own, so parsing and building run side by side on large documents (unless the
// process may use only one core, where the two would only take turns). Either
// way the builder sees every event once and in document order, and nothing of the builder runs
// on the parser's thread while the builder thread exists (messages and callbacks stay with the
// caller).
#include "engine/loader/EventBatch.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace velmark {

class alignas(128) EventPipe {
public:
    // Units of events in a batch before it is handed on.
    static constexpr size_t kBatchUnits = size_t(1) << 16;
    // Batches built on the parser's thread before the builder gets a thread of its own.
    static constexpr unsigned kInlineBatches = 8;
    // Batches waiting for the builder before the parser waits.
    static constexpr size_t kMaxQueued = 8;
    // Batches waiting before a waiting builder is woken: each wake-up costs the parser's thread
    // a system call and the builder a trip through the scheduler, so the builder takes them a
    // few at a time (a flush wakes it whatever waits).
    static constexpr size_t kWakeQueued = 4;
    static_assert(kWakeQueued <= kMaxQueued, "the parser waits for room only with the builder awake");
    // Built batches set aside before one is written again (see TakeFree): eight batches of the
    // builder's reading and building lie between, far more than its core's own caches hold, and
    // every batch kept is memory the load holds to its end.
    static constexpr size_t kRingBatches = 8;

    // `apply` builds from one batch; `idle` is called on the builder thread when it has built
    // every batch handed on and is about to wait for more. `spare` is called on the parser's
    // thread when the builder is behind and the parser would wait for it: it returns true when
    // it did something useful, and the parser looks again before it waits. None may throw.
    EventPipe(std::function<void(const EventBatch&)> apply, std::function<void()> idle,
              std::function<bool()> spare = {});
    ~EventPipe();
    EventPipe(const EventPipe&) = delete;
    EventPipe& operator=(const EventPipe&) = delete;

    // The batch the parser writes its next event into.
    EventBatch& Current() { return m_current; }
    // Hands the current batch on once it is full; true when it did.
    bool Commit()
    {
        if (m_current.Size() < kBatchUnits)
            return false;
        Hand();
        return true;
    }
    // Returns when every event written so far has been built; the builder is idle then.
    void Flush();
    // Flush, and the builder thread (if any) ends; the next document starts on the parser's thread.
    void Finish();

private:
    void Hand();
    void StartThread();
    void Run();
    EventBatch TakeFree();

    std::function<void(const EventBatch&)> m_apply;
    std::function<void()> m_idle;
    std::function<bool()> m_spare;
    EventBatch m_current;  // the parser's alone
    unsigned m_handed = 0;
    bool m_ownThread = true;  // whether this document's builder may move to a thread of its own

    // Shared with the builder thread, on lines of their own.
    alignas(128) std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_work;  // the builder waits for batches
    std::condition_variable m_room;  // the parser waits for room or for the builder to be idle
    std::deque<EventBatch> m_queue;
    std::deque<EventBatch> m_free;  // built batches, oldest first
    bool m_busy = false;
    bool m_quit = false;
    bool m_builderWaiting = false;
    bool m_parserWaiting = false;
};

}  // namespace velmark
