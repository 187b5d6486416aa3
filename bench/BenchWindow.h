#pragma once
// What the window benchmarks share: the two documents of their command line, the visual
// program's main window set up to run without a person, and the wait for the document flow.
#include "platform/MessageOutput.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/StartRequest.h"
#include "visual/panes/TreePanes.h"

#include <QApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace velmark::bench {

// The two file names of "NAME A B" (from QApplication::arguments()); false, with the usage on
// standard error, when the command line has not exactly two.
inline bool TwoDocuments(const char* name, QString& a, QString& b)
{
    const QStringList words = QApplication::arguments();
    if (words.size() != 3) {
        std::fprintf(stderr, "usage: %s A B\n", name);
        return false;
    }
    a = words[1];
    b = words[2];
    return true;
}

// The main window with a fresh store folder, its message boxes recorded and never shown, and no
// socket for other programs; shown (offscreen) once made, with the events of showing it handled.
class BenchWindow {
public:
    BenchWindow() : m_window(Setup(m_store, m_boxes))
    {
        m_window.ShowAtStart();
        QApplication::processEvents();
    }

    MainWindow& Window() { return m_window; }
    const RecordingSink& Boxes() const { return m_boxes; }

private:
    static ShellSetup Setup(const QTemporaryDir& store, RecordingSink& boxes)
    {
        ShellSetup setup;
        setup.boxes = &boxes;
        setup.storeFolder = store.path().toStdString();
        setup.listen = false;
        return setup;
    }

    QTemporaryDir m_store;
    RecordingSink m_boxes;
    MainWindow m_window;
};

// Returns once the flow has no step left; whether it is idle.
inline bool WaitIdle(DocumentFlow& flow)
{
    QEventLoop loop;
    QObject::connect(&flow, &DocumentFlow::idle, &loop, &QEventLoop::quit);
    if (!flow.Idle())
        loop.exec();
    return flow.Idle();
}

// Opens A and B in `window`, waits for their first comparison, then times one Compare Files: the
// yardstick the window benchmarks measure against. Negative, with the reason on standard error
// under `name`, when the documents were not compared.
inline double OpenAndTimeCompare(MainWindow& window, const QString& a, const QString& b, const char* name)
{
    window.Session().options.MessageBoxOutput = 0;
    window.Session().options.ExpandDiff = 0;
    window.Start(StartRequest::FromArguments({a.toStdU16String(), b.toStdU16String()}));
    WaitIdle(window.Flow());
    QApplication::processEvents();
    if (!window.Panes().Compared()) {
        std::fprintf(stderr, "%s: the documents were not compared\n", name);
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    window.Flow().CompareFilesCommand();
    WaitIdle(window.Flow());
    QApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace velmark::bench
