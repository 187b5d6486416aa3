// velmark_folders_window_bench: the candidate of the folder window benchmark.
//
//   velmark_folders_window_bench FIRST SECOND
//       opens dorvane's window (use the offscreen platform), compares the two folders with the
//       comparison library as Compare does, rows shown as they arrive, and waits until the
//       totals are drawn; then switches the view filter for identical files off and on again on
//       the finished list. Prints seconds (Compare to totals drawn), rows, status (the totals),
//       view_switch_seconds (the slower of the two switches, each until the list is drawn).
//       The check boxes come from the per-user store, which is read and never written.
#include <algorithm>
#include <cstdio>

#include "bench/FolderBenchWindow.h"
#include "folders/window/RowModel.h"

int main(int argc, char** argv)
{
    using namespace velmark;
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: velmark_folders_window_bench FIRST SECOND\n", stderr);
        return 2;
    }
    bench::FolderBenchWindow bench(argv[1], argv[2]);
    FolderWindow& window = bench.Window();
    const std::optional<double> seconds = bench.CompareUntilDrawn();
    if (!seconds)
        return 1;

    QElapsedTimer clock;
    double slowest = 0;
    for (int i = 0; i < 2; ++i) {
        clock.restart();
        window.ToggleView(RowCategory::Identical);
        window.List().viewport()->repaint();
        slowest = std::max(slowest, clock.nsecsElapsed() / 1e9);
    }
    std::printf("seconds: %.6f\n", *seconds);
    std::printf("rows: %zu\n", window.Rows().TotalRows());
    std::printf("status: %s\n", window.Status().ShownText().toUtf8().constData());
    std::printf("view_switch_seconds: %.6f\n", slowest);
    std::printf("boxes: %zu\n", bench.Boxes());
    return 0;
}
