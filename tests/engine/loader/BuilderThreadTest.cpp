// Large documents are built on a thread of their own while the parser goes on. These tests load
// documents big enough for that thread and check that the tree, the stop rule, the builder's boxes
// and Cancel come out as they do when the whole document is built on the parser's thread.
#include "engine/loader/EventPipe.h"
#include "engine/loader/Loader.h"
#include "engine/model/NameTable.h"
#include "engine/model/XMLTree.h"
#include "engine/options/CompareOptions.h"
#include "platform/Cores.h"
#include "platform/MessageOutput.h"

#include "../TestUtil.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

namespace velmark {
namespace {

using test::LoadText;

// One record of the big documents; `i` makes every record different.
std::string Record(int i)
{
    const std::string n = std::to_string(i);
    return "<record id='r" + n + "' status='open' created='2024-03-" + std::to_string(1 + i % 28) +
           "'><title>Record number " + n + " of the series</title><qty>" + std::to_string(i % 97) +
           "</qty><note>Some <em>mixed</em> text " + n + "</note></record>\n";
}

// Enough records that the events fill many more batches than are built on the parser's thread.
constexpr int kRecords = 30000;

std::string BigDocument(const std::string& tail = "</r>")
{
    std::string xml = "<r>\n";
    for (int i = 0; i < kRecords; ++i)
        xml += Record(i);
    return xml + tail;
}

// Narrows the calling thread to one core of its affinity mask while it lives.
class OneCore {
public:
    OneCore()
    {
        m_ok = sched_getaffinity(0, sizeof m_saved, &m_saved) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; m_ok && cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &m_saved)) {
                CPU_SET(cpu, &one);
                m_ok = sched_setaffinity(0, sizeof one, &one) == 0;
                return;
            }
        }
    }
    ~OneCore()
    {
        if (m_ok)
            sched_setaffinity(0, sizeof m_saved, &m_saved);
    }
    bool Ok() const { return m_ok; }

private:
    cpu_set_t m_saved;
    bool m_ok = false;
};

void BuildEveryBatchInOrder(size_t expectedThreadsOfALargeInput)
{
    std::vector<uint32_t> seen;
    std::set<std::thread::id> threads;
    EventPipe pipe([&](const EventBatch& batch) {
        threads.insert(std::this_thread::get_id());
        EventReader events(batch);
        while (!events.AtEnd()) {
            EXPECT_EQ(events.Kind(), LoadEvent::End);
            seen.push_back(events.Get32());
            events.Get32();
        }
    }, [] {});
    const auto write = [&](uint32_t from, uint32_t count) {
        for (uint32_t i = from; i < from + count; ++i) {
            pipe.Current().Begin(LoadEvent::End, static_cast<int32_t>(i), 0);
            pipe.Commit();
        }
    };
    // A small document stays on the caller's thread.
    write(0, 1000);
    pipe.Finish();
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});

    // A large one: (kInlineBatches + 20) batches of 5-unit events.
    seen.clear();
    const uint32_t count = static_cast<uint32_t>((EventPipe::kInlineBatches + 20) * EventPipe::kBatchUnits / 5);
    write(0, count / 2);
    pipe.Flush();
    EXPECT_EQ(seen.size(), count / 2);
    write(count / 2, count - count / 2);
    pipe.Finish();
    ASSERT_EQ(seen.size(), count);
    for (uint32_t i = 0; i < count; ++i)
        if (seen[i] != i)
            FAIL() << "event " << i << " came as " << seen[i];
    EXPECT_EQ(threads.size(), expectedThreadsOfALargeInput);
}

TEST(EventPipe, BuildsEveryBatchInOrderAndMovesToAThreadOnlyForLargeInput)
{
    BuildEveryBatchInOrder(UsableCores() > 1 ? 2u : 1u);
}

TEST(EventPipe, OnOneUsableCoreEveryBatchIsBuiltOnTheParsersThread)
{
    const OneCore narrowed;
    ASSERT_TRUE(narrowed.Ok());
    ASSERT_EQ(UsableCores(), 1u);
    BuildEveryBatchInOrder(1u);
}

TEST(EventPipe, FlushWakesASleepingBuilderForFewerBatchesThanAWakeUpWaitsFor)
{
    std::atomic<uint32_t> built{0};
    EventPipe pipe([&](const EventBatch& batch) {
        EventReader events(batch);
        while (!events.AtEnd()) {
            events.Kind();
            events.Get32();
            events.Get32();
            ++built;
        }
    }, [] {});
    uint32_t written = 0;
    // Events until one batch is handed on, which leaves the current batch empty.
    const auto writeBatch = [&] {
        do
            pipe.Current().Begin(LoadEvent::End, static_cast<int32_t>(written++), 0);
        while (!pipe.Commit());
    };
    for (unsigned b = 0; b <= EventPipe::kInlineBatches; ++b)
        writeBatch();  // the last one starts the builder's thread
    pipe.Flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the builder sleeps now
    writeBatch();
    std::atomic<bool> flushed{false};
    std::thread flusher([&] {
        pipe.Flush();
        flushed = true;
    });
    for (int i = 0; i < 1000 && !flushed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!flushed) {
        // The parser would wait for ever: the program cannot end normally.
        std::fputs("EventPipe::Flush did not return with one batch queued and the builder asleep\n", stderr);
        std::_Exit(1);
    }
    flusher.join();
    EXPECT_EQ(built.load(), written);
    pipe.Finish();
}

TEST(EventPipe, ParserDoesSpareWorkWhileTheBuilderIsBehind)
{
    if (UsableCores() == 1)
        GTEST_SKIP() << "with one usable core the builder has no thread of its own";
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<uint32_t> seen;
    std::atomic<int> spareCalls{0};
    bool spareOnCaller = true;
    EventPipe pipe(
        [&](const EventBatch& batch) {
            // The builder thread holds back until the parser has found the queue full.
            for (int i = 0; i < 10000 && std::this_thread::get_id() != caller && spareCalls.load() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EventReader events(batch);
            while (!events.AtEnd()) {
                events.Kind();
                seen.push_back(events.Get32());
                events.Get32();
            }
        },
        [] {},
        [&] {
            spareOnCaller = spareOnCaller && std::this_thread::get_id() == caller;
            // Some useful work, then nothing more to do: the parser waits.
            return ++spareCalls <= 3;
        });
    const uint32_t count =
        static_cast<uint32_t>((EventPipe::kInlineBatches + EventPipe::kMaxQueued + 10) * EventPipe::kBatchUnits / 5);
    for (uint32_t i = 0; i < count; ++i) {
        pipe.Current().Begin(LoadEvent::End, static_cast<int32_t>(i), 0);
        pipe.Commit();
    }
    pipe.Finish();
    ASSERT_EQ(seen.size(), count);
    for (uint32_t i = 0; i < count; ++i)
        if (seen[i] != i)
            FAIL() << "event " << i << " came as " << seen[i];
    EXPECT_GT(spareCalls, 3);
    EXPECT_TRUE(spareOnCaller);
}

// One thread prepares memory while another adds records and texts, as the parser and the builder do.
TEST(BuilderThread, MemoryIsPreparedWhileRecordsAreAdded)
{
    XMLTree tree;
    EXPECT_FALSE(tree.PrepareAhead());  // nothing is wanted before the stores reach full-size blocks
    constexpr size_t kRecordsToAdd = 100000;  // about 22 MB of records
    std::atomic<bool> done{false};
    std::atomic<int> prepared{0};
    std::thread helper([&] {
        while (!done.load())
            if (tree.PrepareAhead())
                ++prepared;
    });
    for (size_t i = 0; i < kRecordsToAdd; ++i) {
        XMLNode* n = tree.CreateDetached();
        n->textLength = static_cast<uint32_t>(i);
        tree.pool.Copy(u"a text of some length for the pool, to fill its blocks");
    }
    // However the threads were scheduled, the helper gets to prepare a block in the end.
    for (int i = 0; i < 5000 && prepared.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    helper.join();
    EXPECT_EQ(tree.RecordsAllocated(), kRecordsToAdd);
    EXPECT_GT(prepared, 0);
    tree.Clear();
    EXPECT_FALSE(tree.PrepareAhead());
}

// Every record of a big document has the numbers it has when it is loaded alone.
TEST(BuilderThread, RecordsMatchTheirSmallLoads)
{
    for (const LoadVariant variant : {LoadVariant::Visual, LoadVariant::Library}) {
        SCOPED_TRACE(variant == LoadVariant::Visual ? "visual" : "library");
        CompareOptions options;
        options.NormalizeDate = 1;
        const auto big = LoadText(BigDocument(), options, nullptr, variant);
        ASSERT_EQ(big.outcome, LoadOutcome::Loaded);
        EXPECT_TRUE(big.messages.empty());
        ASSERT_EQ(big.tree->elementCount, 1u + kRecords * 5u);
        int i = 0;
        for (const XMLNode* record = big.tree->root->firstChild; record; record = record->nextSibling, ++i) {
            if (i % 997 != 0 && record->nextSibling)
                continue;
            SCOPED_TRACE(i);
            const auto alone = LoadText(Record(i), options, nullptr, variant);
            const XMLNode& a = *alone.tree->root;
            EXPECT_EQ(record->AttrText(), a.AttrText());
            EXPECT_EQ(record->structureSig, a.structureSig);
            EXPECT_EQ(record->childTextSig, a.childTextSig);
            EXPECT_EQ(record->childAttrSig, a.childAttrSig);
            EXPECT_EQ(record->descendantCount, a.descendantCount);
            for (int m = 0; m < kModes; ++m)
                EXPECT_EQ(record->AttrHash(m), a.AttrHash(m));
            const XMLNode* note = record->lastChild;
            EXPECT_EQ(note->Text(), a.lastChild->Text());
            EXPECT_EQ(note->TextHash(0), a.lastChild->TextHash(0));
            EXPECT_EQ(record->line, static_cast<int32_t>(i + 1));
        }
        EXPECT_EQ(i, kRecords);
    }
}

// A fatal error late in a big document: everything before it is built, nothing after it.
TEST(BuilderThread, StopRuleHoldsWithEventsInFlight)
{
    CompareOptions options;
    options.ShowErrorMessages = 0;
    const auto loaded = LoadText(BigDocument("<after/><open></r>"), options);
    EXPECT_EQ(loaded.outcome, LoadOutcome::Stopped);
    const XMLNode* last = loaded.tree->root->lastChild;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->NameForm(), u"open");
    EXPECT_EQ(loaded.tree->root->childCount, kRecords + 2u);
}

// A box of the builder (too many distinct child names) is shown once, by the loading thread,
// before the load stops.
TEST(BuilderThread, BuilderBoxesReachTheCaller)
{
    std::string xml = BigDocument("");
    xml += "<wide>";
    for (uint32_t i = 0; i <= XMLTree::kMaxGroups; ++i)
        xml += "<n" + std::to_string(i) + "/>";
    xml += "</wide></r>";
    const auto loaded = LoadText(xml);
    EXPECT_NE(loaded.outcome, LoadOutcome::Loaded);
    ASSERT_GE(loaded.messages.size(), 1u);
    EXPECT_EQ(loaded.messages[0].text, u"Too many elements");
    EXPECT_EQ(loaded.messages[0].caption, u"Application Error");
}

TEST(BuilderThread, CancelStopsALargeLoad)
{
    NameTable names;
    RecordingSink sink;
    MessageRouter router(&sink);
    router.SetConsoleOutput(false);
    CompareOptions options;
    Loader loader(options, names, router);
    int reports = 0;
    const std::thread::id caller = std::this_thread::get_id();
    loader.SetProgress([&](uint64_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        if (++reports == 3)
            loader.RequestCancel();
    });
    XMLTree tree;
    EXPECT_EQ(loader.LoadBuffer(BigDocument(), u"big.xml", tree), LoadOutcome::Stopped);
    EXPECT_EQ(reports, 3);
    EXPECT_LT(tree.elementCount, 1u + kRecords * 5u);
    // The loader is ready for the next document.
    XMLTree next;
    EXPECT_EQ(loader.LoadBuffer("<a><b/></a>", u"small.xml", next), LoadOutcome::Loaded);
    EXPECT_EQ(next.elementCount, 2u);
}

}  // namespace
}  // namespace velmark
