#pragma once
// Helpers of the window tests: folder trees in a scratch folder, a comparer that stands in for
// the library (and can hold a run at a chosen pair), and a window wired to a store in memory,
// recorded boxes, scripted dialogs and sockets of its own.

#include <QComboBox>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "folders/window/FolderWindow.h"
#include "folders/window/RowModel.h"
#include "folders/window/TotalsField.h"
#include "platform/MemoryStore.h"
#include "platform/Utf.h"
#include "tests/common/ScratchFolder.h"

namespace velmark::test {

// Files under `root`: {relative path, contents}. Folders are made as needed.
inline void MakeTree(const std::string& root, std::initializer_list<std::pair<std::string, std::string>> files)
{
    for (const auto& [path, text] : files) {
        const std::filesystem::path full = std::filesystem::path(root) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
}

// Same bytes: 0; a second file beginning "<bad": 6; otherwise 1. With Hold(n) the n-th call
// (from 1) waits until Release.
class TestComparer : public PairComparer {
public:
    std::int32_t Compare(const char16_t* first, const char16_t* second, const char16_t*) override
    {
        const int call = ++m_calls;
        {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [&] { return call != m_holdAt || m_open; });
        }
        const std::string a = test::ReadFile(NativeFromPath(first)), b = test::ReadFile(NativeFromPath(second));
        if (b.rfind("<bad", 0) == 0)
            return 6;
        return a == b ? 0 : 1;
    }
    void ClearMem() override { ++m_clearMem; }

    void Hold(int call)
    {
        const std::lock_guard lock(m_mutex);
        m_holdAt = call;
        m_open = false;
    }
    void Release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }
    int Calls() const { return m_calls; }
    int ClearMemCalls() const { return m_clearMem; }

private:
    std::atomic<int> m_calls{0};
    std::atomic<int> m_clearMem{0};
    std::mutex m_mutex;
    std::condition_variable m_released;
    int m_holdAt = 0;
    bool m_open = true;
};

struct Harness {
    test::ScratchFolder root;
    MemoryStore store;
    RecordingSink boxes;
    TestComparer comparer;
    QString chosenFolder;  // what the folder dialog answers
    QString browseStart;   // where the folder dialog was asked to open last
    QString exportFile;    // what the export dialog answers
    QList<QUrl> opened;    // what was handed to the desktop to open
    int questions = 0;     // "Do you want to compare files again?" asked
    bool answerYes = false;
    std::function<void()> whileAsking;  // runs while the question is open (as its event loop would)
    std::unique_ptr<FolderWindow> window;

    QString Path(const std::string& relative) const { return QString::fromStdString(root / relative); }

    FolderWindow& Open(CommandLine commandLine = {}, bool testMode = false)
    {
        WindowSetup setup;
        setup.commandLine = std::move(commandLine);
        setup.store = &store;
        setup.testMode = testMode;
        setup.boxes = &boxes;
        setup.dialogs.chooseFolder = [this](QWidget*, const QString& start) {
            browseStart = start;
            return chosenFolder;
        };
        setup.dialogs.chooseExportFile = [this](QWidget*) { return exportFile; };
        setup.dialogs.openUrl = [this](const QUrl& url) { opened << url; };
        setup.dialogs.chooseOptionsFile = [](QWidget*, const QString&) { return QString(); };
        setup.dialogs.askCompareAgain = [this](QWidget*) {
            ++questions;
            if (whileAsking)
                whileAsking();
            return answerYes;
        };
        setup.quarnelSocket = Path("quarnel.sock");
        setup.ownSocket = Path("dorvane.sock");
        setup.programFolder = Path("bin");
        window = std::make_unique<FolderWindow>(comparer, std::move(setup));
        return *window;
    }

    template <typename T>
    T* Child(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    void SetFolders(const QString& first, const QString& second, const QString& filter = {})
    {
        Child<QComboBox>("firstFolder")->setEditText(first);
        Child<QComboBox>("secondFolder")->setEditText(second);
        Child<QComboBox>("filter")->setEditText(filter);
    }

    // Starts a run and waits for its end.
    bool Run()
    {
        QSignalSpy finished(window.get(), &FolderWindow::runFinished);
        window->Compare();
        return window->Running() && finished.wait(10000);
    }

    // The shown rows as "left | right | code", the paths relative to the scratch folder.
    QStringList Shown() const
    {
        QStringList rows;
        const QString prefix = QString::fromStdString(root.Path()) + QLatin1Char('/');
        for (int i = 0; i < window->Rows().rowCount(); ++i) {
            const ResultRow* row = window->Rows().Row(i);
            QString left = QString::fromStdU16String(std::u16string(row->Left()));
            QString right = QString::fromStdU16String(std::u16string(row->Right()));
            rows << QStringLiteral("%1 | %2 | %3").arg(left.remove(prefix), right.remove(prefix)).arg(row->result);
        }
        return rows;
    }
};

}  // namespace velmark::test
