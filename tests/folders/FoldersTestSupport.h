#pragma once
// Helpers of the folder tests: folder trees built from a literal, a comparer that stands in for
// the library, a sink that keeps the rows, and one call that runs a whole scan.

#include "tests/common/ScratchFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "folders/scan/ComparisonWorker.h"
#include "folders/scan/FolderSystem.h"
#include "folders/scan/PairComparer.h"
#include "folders/scan/Path.h"
#include "folders/scan/RunInterfaces.h"
#include "platform/MessageOutput.h"
#include "platform/Utf.h"

namespace velmark::test {

enum class NodeKind { File, Folder, Link, Fifo };

// One entry of a tree literal: a file with its text, a folder, a symbolic link to `text`, or a
// FIFO. Parent folders are made as needed.
struct Node {
    const char* path;
    NodeKind kind = NodeKind::File;
    const char* text = "<a/>";
};

inline void BuildTree(const std::string& root, std::initializer_list<Node> nodes)
{
    namespace fs = std::filesystem;
    for (const Node& node : nodes) {
        const fs::path path = fs::path(root) / node.path;
        fs::create_directories(node.kind == NodeKind::Folder ? path : path.parent_path());
        switch (node.kind) {
        case NodeKind::File:
            std::ofstream(path, std::ios::binary) << node.text;
            break;
        case NodeKind::Folder:
            break;
        case NodeKind::Link:
            fs::create_symlink(node.text, path);
            break;
        case NodeKind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
            break;
        }
    }
}

// Stands in for the library: answers by `answer` (0 when unset) and records every call.
class FakeComparer : public PairComparer {
public:
    std::function<std::int32_t(const std::string& first, const std::string& second)> answer;
    std::vector<std::string> calls;  // "first|second|options" (options "-" when none)
    int clearMemCalls = 0;
    std::vector<std::thread::id> threads;  // of every call, ClearMem included

    std::int32_t Compare(const char16_t* first, const char16_t* second, const char16_t* optionsFile) override
    {
        threads.push_back(std::this_thread::get_id());
        const std::string a = ToUtf8(first), b = ToUtf8(second);
        calls.push_back(a + "|" + b + "|" + (optionsFile ? ToUtf8(optionsFile) : std::string("-")));
        return answer ? answer(a, b) : 0;
    }
    void ClearMem() override
    {
        threads.push_back(std::this_thread::get_id());
        ++clearMemCalls;
    }
};

// Keeps the rows; safe to read once the run has ended.
class KeepingSink : public RowSink {
public:
    void RowAppended(std::unique_ptr<ResultRow> row) override
    {
        std::lock_guard lock(m_mutex);
        rows.push_back(std::move(row));
    }
    void RunEnded(const FolderTotals& totals) override
    {
        std::lock_guard lock(m_mutex);
        ended = totals;
        ++endings;
    }

    std::vector<std::unique_ptr<ResultRow>> rows;
    FolderTotals ended;
    int endings = 0;

private:
    std::mutex m_mutex;
};

// A row as "left | right | code" with the scratch root cut off the paths.
inline std::string Describe(const ResultRow& row, const std::string& root)
{
    auto relative = [&](std::u16string_view path) {
        std::string text = ToUtf8(path);
        return text.rfind(root + "/", 0) == 0 ? text.substr(root.size() + 1) : text;
    };
    return relative(row.Left()) + " | " + relative(row.Right()) + " | " + std::to_string(row.result);
}

struct ScanResult {
    std::vector<std::string> rows;  // Describe of each row, in order
    FolderTotals totals;
    std::vector<Message> messages;
};

// The real folder calls, except that `failing` fails with `error` on every path ending in
// `pathEnd`. A failing ReadFolder fails where the real folder would end: the entries stay.
class FailingFolders : public FolderSystem {
public:
    enum class Call { None, OpenFolder, ReadFolder, Examine, CanonicalPath };
    Call failing = Call::None;
    std::string pathEnd;
    int error = EACCES;

    int OpenFolder(const std::string& folder, std::unique_ptr<FolderReader>& out) override
    {
        if (Fails(Call::OpenFolder, folder))
            return error;
        if (const int result = SystemFolders().OpenFolder(folder, out); result != 0)
            return result;
        if (Fails(Call::ReadFolder, folder))
            out = std::make_unique<FailingAtEnd>(std::move(out), error);
        return 0;
    }
    int Examine(const std::string& path, PathStatus& out) override
    {
        return Fails(Call::Examine, path) ? error : SystemFolders().Examine(path, out);
    }
    int CanonicalPath(const std::string& path, std::string& out) override
    {
        return Fails(Call::CanonicalPath, path) ? error : SystemFolders().CanonicalPath(path, out);
    }

private:
    class FailingAtEnd : public FolderReader {
    public:
        FailingAtEnd(std::unique_ptr<FolderReader> real, int error) : m_real(std::move(real)), m_error(error) {}
        bool Next(FolderEntry& out, int& error) override
        {
            if (m_real->Next(out, error))
                return true;
            error = m_error;
            return false;
        }

    private:
        std::unique_ptr<FolderReader> m_real;
        int m_error;
    };

    bool Fails(Call call, const std::string& path) const
    {
        return call == failing && path.size() >= pathEnd.size() &&
               path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0;
    }
};

// Runs a whole scan of root/left against root/right on the calling thread; the walk reads the
// folders through `system`.
inline ScanResult Scan(const std::string& root, const RunSettings& settings, PairComparer& comparer,
                       const std::string& left = "L", const std::string& right = "R",
                       FolderSystem& system = SystemFolders())
{
    RecordingSink boxes;
    MessageRouter router(&boxes);
    router.SetConsoleOutput(false);
    auto leftPath = std::make_unique<velmark::Path>();
    auto rightPath = std::make_unique<velmark::Path>();
    leftPath->init(FromUtf8(root + "/" + left), false, router);
    rightPath->init(FromUtf8(root + "/" + right), false, router);
    EXPECT_TRUE(leftPath->Usable() && rightPath->Usable()) << "fixture folders missing";
    KeepingSink sink;
    ScanResult result;
    result.totals = ComparisonWorker::Run(settings, std::move(leftPath), std::move(rightPath), comparer, sink, router,
                                          nullptr, system);
    for (const auto& row : sink.rows)
        result.rows.push_back(Describe(*row, root));
    result.messages = boxes.Messages();
    return result;
}

inline RunSettings Settings(bool includeSubDirs, std::u16string_view filter = u"")
{
    RunSettings settings;
    settings.includeSubDirs = includeSubDirs;
    settings.filters = FilterList::FromText(filter);
    return settings;
}

}  // namespace velmark::test
