#pragma once
// What a run is given: its settings fixed at the start, where its rows go, and whether it is
// to stop early.

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "folders/scan/ExcludeList.h"
#include "folders/scan/FilterList.h"
#include "folders/scan/ResultRow.h"

namespace velmark {

struct RunSettings {
    bool includeSubDirs = false;
    std::optional<std::u16string> optionsFile;  // passed with every pair; none when unset
    FilterList filters = FilterList::FromText(u"");
    // Files and folders left out of the run (see ExcludeList); none by default.
    ExcludeList excludes;
    // With sub-folders: a sub-folder found on one side only gives a missing-folder row and its
    // files (and sub-folders) are listed as missing, instead of being left out.
    bool listOneSidedFolders = false;
    // Before the comparison a listing walk (no library calls, no boxes) counts the files the
    // run will see and hands the number to RowSink::FilesCounted.
    bool countFirst = false;
};

// Receives the rows of a run in the order they are produced. Called on the worker thread:
// RowAppended once for every row as soon as it exists (the row is the receiver's from then
// on), RunEnded once after the last row and the library's end of series.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void RowAppended(std::unique_ptr<ResultRow> row) = 0;
    virtual void RunEnded(const FolderTotals& totals) = 0;
    // With RunSettings::countFirst, once before the first row: the files the run will count
    // in FolderTotals::Total() (as far as the folders stay as they are).
    virtual void FilesCounted(std::int32_t) {}
};

// Asked between file pairs and between sub-folders; once it says yes the run stops its walk,
// still ends the library's series and reports its end. The folder program itself never
// cancels a run on its own; the user's Stop and an owner that must go away during a run do.
class CancelToken {
public:
    virtual ~CancelToken() = default;
    virtual bool Cancelled() const = 0;
};

// A CancelToken set from any thread.
class CancelFlag : public CancelToken {
public:
    void Cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    // Only between runs.
    void Reset() { m_cancelled.store(false, std::memory_order_relaxed); }
    bool Cancelled() const override { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> m_cancelled{false};
};

}  // namespace velmark
