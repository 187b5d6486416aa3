// velmark_folders_sort_bench: the candidate of the folder list's sort benchmark.
//
//   velmark_folders_sort_bench FIRST SECOND
//       opens dorvane's window (use the offscreen platform) and compares the two folders with
//       the comparison library as Compare does, until the totals are drawn (the fill: its
//       seconds are the baseline); then sorts the finished list by each column in turn, each
//       until the list is drawn, and switches to the tree view and back. Prints fill_seconds,
//       rows, sort_seconds (the slowest column), sort_column (its caption), tree_seconds (the
//       switch to the tree, until drawn), list_seconds (back to the list), status.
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
        std::fputs("usage: velmark_folders_sort_bench FIRST SECOND\n", stderr);
        return 2;
    }
    bench::FolderBenchWindow bench(argv[1], argv[2]);
    FolderWindow& window = bench.Window();
    const std::optional<double> fill = bench.CompareUntilDrawn();
    if (!fill)
        return 1;
    QElapsedTimer clock;

    // Each column ascending (the header's first click), until the list is drawn.
    double slowest = 0;
    int slowestColumn = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        clock.restart();
        window.Rows().sort(column, Qt::AscendingOrder);
        window.List().viewport()->repaint();
        const double seconds = clock.nsecsElapsed() / 1e9;
        if (seconds > slowest) {
            slowest = seconds;
            slowestColumn = column;
        }
    }
    window.Rows().sort(-1);
    clock.restart();
    window.ShowTree(true);
    window.List().viewport()->repaint();
    const double tree = clock.nsecsElapsed() / 1e9;
    clock.restart();
    window.ShowTree(false);
    window.List().viewport()->repaint();
    const double list = clock.nsecsElapsed() / 1e9;

    std::printf("fill_seconds: %.6f\n", *fill);
    std::printf("rows: %zu\n", window.Rows().TotalRows());
    std::printf("sort_seconds: %.6f\n", slowest);
    std::printf("sort_column: %s\n", ColumnTitle(slowestColumn).toUtf8().constData());
    std::printf("tree_seconds: %.6f\n", tree);
    std::printf("list_seconds: %.6f\n", list);
    std::printf("status: %s\n", window.Status().ShownText().toUtf8().constData());
    std::printf("boxes: %zu\n", bench.Boxes());
    return 0;
}
