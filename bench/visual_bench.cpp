// velmark_visual_bench: the visual program's window loads two documents into its panes, compares
// them and shows the result, as `quarnelpro A B` does (run it on the offscreen platform).
//
//   velmark_visual_bench A B
//
// The store is a fresh folder and message boxes are recorded, not shown, so nothing waits for a
// person. Prints "key: value" lines: seconds (from the command line being taken to the compared
// window painted), the window's status text and the element counts of both panes.
#include "platform/MessageOutput.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/DocumentFlow.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/StartRequest.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList words = QApplication::arguments();
    if (words.size() != 3) {
        std::fprintf(stderr, "usage: velmark_visual_bench A B\n");
        return 2;
    }
    QTemporaryDir store;
    velmark::RecordingSink boxes;
    velmark::ShellSetup setup;
    setup.boxes = &boxes;
    setup.storeFolder = store.path().toStdString();
    setup.listen = false;
    velmark::MainWindow window(setup);
    window.ShowAtStart();
    QApplication::processEvents();

    const auto start = std::chrono::steady_clock::now();
    window.Start(velmark::StartRequest::FromArguments({words[1].toStdU16String(), words[2].toStdU16String()}));
    QEventLoop loop;
    QObject::connect(&window.Flow(), &velmark::DocumentFlow::idle, &loop, &QEventLoop::quit);
    if (!window.Flow().Idle())
        loop.exec();
    window.repaint();
    QApplication::processEvents();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    velmark::TreePanes& panes = window.Panes();
    if (!panes.Compared()) {
        std::fprintf(stderr, "velmark_visual_bench: the documents were not compared (%s)\n",
                     window.StatusText().toUtf8().constData());
        return 1;
    }
    QString status = window.StatusText();
    status.replace(u'\n', u' ');
    std::printf("seconds: %.6f\n", seconds);
    std::printf("elements_a: %u\nelements_b: %u\n", panes.Left().Document().elementCount,
                panes.Right().Document().elementCount);
    std::printf("status: %s\n", status.toUtf8().constData());
    return 0;
}
