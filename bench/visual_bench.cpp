// velmark_visual_bench: the visual program's window loads two documents into its panes, compares
// them and shows the result, as `quarnelpro A B` does (run it on the offscreen platform).
//
//   velmark_visual_bench A B
//
// The store is a fresh folder and message boxes are recorded, not shown, so nothing waits for a
// person. Prints "key: value" lines: seconds (from the command line being taken to the compared
// window painted), the window's status text and the element counts of both panes.
#include "bench/BenchWindow.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/StartRequest.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString a, b;
    if (!velmark::bench::TwoDocuments("velmark_visual_bench", a, b))
        return 2;
    velmark::bench::BenchWindow bench;
    velmark::MainWindow& window = bench.Window();

    const auto start = std::chrono::steady_clock::now();
    window.Start(velmark::StartRequest::FromArguments({a.toStdU16String(), b.toStdU16String()}));
    velmark::bench::WaitIdle(window.Flow());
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
