/*
 * Reads a list of pairs, compares them on several threads, and prints each pair's output whole and
 * in the list's order. Worker threads claim the next index from a shared atomic counter, and each
 * worker uses its own Tarvex for every pair it takes. Each worker puts the result into the index's
 * slot in Outputs. The main thread takes slots 0, 1, 2 and so on, waiting on each one, so the
 * printing order does not depend on which pair finishes first. The pairs' statuses are folded into
 * one exit status once every slot has been printed.
 */
#include "cli/Pairs.h"

#include "library/Tarvex.h"
#include "platform/Cores.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace velmark {
namespace {

// Splits on every tab, so fields always holds at least one entry. "a\tb" gives two fields, "a"
// gives one (so second is empty and a problem is set), and "a\tb\t" gives three with an empty
// result. That empty result marks resultGiven and is refused later.
PairRequest PairOf(const std::string& record, size_t number)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = record.find('\t', start);
        fields.push_back(record.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    PairRequest pair;
    pair.first = fields[0];
    pair.second = fields.size() > 1 ? fields[1] : std::string();
    if (fields.size() == 3) {
        pair.result = fields[2];
        pair.resultGiven = true;
    }
    if (fields.size() < 2 || fields.size() > 3)
        pair.problem = "record " + std::to_string(number) + " of the list is not FIRST<TAB>SECOND[<TAB>RESULT]";
    return pair;
}

// The pairs' outputs, handed from the workers to the printing thread.
class Outputs {
public:
    // Holds one slot and one done flag per pair index, and both are touched only under m_mutex.
    explicit Outputs(size_t count) : m_outputs(count), m_done(count, false) {}

    void Put(size_t index, PairOutput output)
    {
        {
            std::lock_guard lock(m_mutex);
            m_outputs[index] = std::move(output);
            m_done[index] = true;
        }
        // Notifies after the lock is released, so the woken thread can take the mutex at once.
        m_ready.notify_all();
    }

    // Waits for the output of `index` and takes it.
    PairOutput Take(size_t index)
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers an output that was put before Take began waiting, as well as
        // spurious wakeups.
        m_ready.wait(lock, [&] { return bool(m_done[index]); });
        return std::move(m_outputs[index]);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<PairOutput> m_outputs;
    std::vector<bool> m_done;
};

void Work(const CommandLine& line, const std::vector<PairRequest>& pairs, std::atomic<size_t>& next, Outputs& outputs)
{
    Tarvex tarvex;
    // The atomic post-increment gives each index to exactly one worker. A worker stops once the
    // counter has passed the end.
    for (size_t index = next++; index < pairs.size(); index = next++) {
        PairOutput output;
        // Every index must receive a Put even when the comparison throws. Otherwise Take would
        // wait forever on that index and the printing loop would hang.
        try {
            output = ComparePair(tarvex, line, pairs[index], JsonLayout::OneLine);
        } catch (...) {
            output.err = "tarvex: the pair could not be compared (out of memory)\n";
            output.status = 2;
        }
        outputs.Put(index, std::move(output));
    }
    tarvex.ClearMem();
}

}  // namespace

std::vector<PairRequest> ReadPairs(std::FILE* in, bool zeroTerminated)
{
    const int end = zeroTerminated ? '\0' : '\n';
    std::vector<PairRequest> pairs;
    std::string record;
    size_t number = 0;
    // EOF also ends a record, so a last record without a terminator is still read.
    for (int c = std::getc(in);; c = std::getc(in)) {
        if (c != EOF && c != end) {
            record += static_cast<char>(c);
            continue;
        }
        // Empty records are counted too, so the number in a problem matches the record's position
        // in the list.
        ++number;
        // Lines ending in CRLF lose the carriage return, so "a\tb\r" becomes "a\tb".
        if (!zeroTerminated && !record.empty() && record.back() == '\r')
            record.pop_back();
        if (!record.empty())
            pairs.push_back(PairOf(record, number));
        record.clear();
        if (c == EOF)
            break;
    }
    return pairs;
}

int RunPairs(const CommandLine& line)
{
    const bool standardInput = line.pairsFile == "-";
    // A "-" means standard input, which is neither opened nor closed here.
    std::FILE* in = standardInput ? stdin : std::fopen(line.pairsFile.c_str(), "rb");
    if (!in) {
        std::fprintf(stderr, "tarvex: the list of pairs '%s' cannot be opened: %s\n", SafeArgument(line.pairsFile).c_str(),
                     std::strerror(errno));
        return 2;
    }
    const std::vector<PairRequest> pairs = ReadPairs(in, line.zeroTerminated);
    // The error flag is read before fclose, because the stream cannot be queried after it is
    // closed.
    const bool readFailed = std::ferror(in) != 0;
    if (!standardInput)
        std::fclose(in);
    if (readFailed) {
        std::fprintf(stderr, "tarvex: the list of pairs '%s' could not be read\n", SafeArgument(line.pairsFile).c_str());
        return 2;
    }

    Outputs outputs(pairs.size());
    std::atomic<size_t> next{0};
    // At least one worker and at most one per pair. With an empty list, the single worker finds
    // index 0 past the end and returns.
    const size_t workers = std::max<size_t>(1, std::min<size_t>(UsableCores(), pairs.size()));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < workers; ++i)
        threads.emplace_back(Work, std::cref(line), std::cref(pairs), std::ref(next), std::ref(outputs));
    bool failed = false;
    bool different = false;
    for (size_t index = 0; index < pairs.size(); ++index) {
        const PairOutput output = outputs.Take(index);
        std::fwrite(output.out.data(), 1, output.out.size(), stdout);
        if (!output.err.empty()) {
            // Standard output is flushed before the pair's messages go to standard error, so the
            // two streams interleave in pair order.
            std::fflush(stdout);
            std::fwrite(output.err.data(), 1, output.err.size(), stderr);
        }
        failed = failed || output.status >= 2;
        different = different || output.status == 1;
    }
    for (std::thread& thread : threads)
        thread.join();
    // The final flush is where a failed write to standard output shows, and it turns the exit
    // status into 2.
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarvex: standard output: %s\n", std::strerror(errno));
        return 2;
    }
    return failed ? 2 : different ? 1 : 0;
}

}  // namespace velmark
