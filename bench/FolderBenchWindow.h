#pragma once
// The folder program's window as the folder benchmarks (folders_window_bench.cpp,
// folders_sort_bench.cpp) open it: on two folders, comparing with the comparison library as
// Compare does, the check boxes read from the per-user store (never written), message boxes
// recorded instead of shown. Use the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <cstdio>
#include <optional>

#include "folders/scan/PairComparer.h"
#include "folders/window/FolderWindow.h"
#include "folders/window/TotalsField.h"
#include "library/tarvex.h"
#include "platform/FileStore.h"
#include "platform/MemoryStore.h"
#include "platform/Utf.h"

namespace velmark::bench {

class FolderBenchWindow {
public:
    FolderBenchWindow(const char* first, const char* second)
        : m_stored(FileStore::DefaultFolder(), FileStore::Access::ReadOnly), m_store(m_stored.Snapshot()),
          m_comparer(TarvexFunctions{&CompareXMLW, &GetTARVEXVersion, &ClearMem}),
          m_window(m_comparer, Setup(first, second))
    {
        m_window.show();
        QApplication::processEvents();
    }

    FolderWindow& Window() { return m_window; }
    size_t Boxes() const { return m_boxes.Messages().size(); }

    // Compare, until the totals and the list are drawn: the seconds it took; none when the
    // comparison did not start (said on standard error) or did not end.
    std::optional<double> CompareUntilDrawn()
    {
        QElapsedTimer clock;
        bool ended = false;
        QObject::connect(&m_window, &FolderWindow::runFinished, [&] {
            m_window.Status().repaint();
            m_window.List().viewport()->repaint();
            ended = true;
            QApplication::quit();
        });
        clock.start();
        m_window.Compare();
        if (!m_window.Running()) {
            std::fputs("the comparison did not start\n", stderr);
            return std::nullopt;
        }
        QApplication::exec();
        const double seconds = clock.nsecsElapsed() / 1e9;
        return ended ? std::optional<double>(seconds) : std::nullopt;
    }

private:
    WindowSetup Setup(const char* first, const char* second)
    {
        WindowSetup setup;
        setup.store = &m_store;
        setup.boxes = &m_boxes;
        setup.commandLine.firstFolder = PathFromNative(first);
        setup.commandLine.secondFolder = PathFromNative(second);
        return setup;
    }

    const FileStore m_stored;
    MemoryStore m_store;
    RecordingSink m_boxes;
    TarvexComparer m_comparer;
    FolderWindow m_window;
};

}  // namespace velmark::bench
