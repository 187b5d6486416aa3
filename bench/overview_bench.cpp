// velmark_overview_bench: the visual program's window (offscreen) loads and compares two
// documents, compares them once more while timed (the comparison's own time), then makes the list
// of differences anew, shows the Differences panel with every row and paints the marks of both
// overview strips.
//
//   velmark_overview_bench A B
//
// Prints "key: value" lines: compare_seconds, overview_seconds, entries (differences listed),
// rows (of the panel), peak_kb (the window's peak resident memory before the overview was made),
// overview_kb (resident memory the list and the panel hold afterwards).
#include "bench/BenchWindow.h"
#include "visual/overview/DifferenceOverview.h"
#include "visual/overview/DifferencesPanel.h"
#include "visual/overview/OverviewStrip.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/StartRequest.h"

#include <QAction>
#include <QApplication>
#include <QTreeView>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A "VmRSS:" or "VmHWM:" figure of this process, in KB.
long StatusKb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString a, b;
    if (!velmark::bench::TwoDocuments("velmark_overview_bench", a, b))
        return 2;
    velmark::bench::BenchWindow bench;
    velmark::MainWindow& window = bench.Window();
    const double compare = velmark::bench::OpenAndTimeCompare(window, a, b, "velmark_overview_bench");
    if (compare < 0)
        return 1;
    auto* overview = window.findChild<velmark::DifferenceOverview*>();
    auto* panel = window.findChild<velmark::DifferencesPanel*>();
    auto* action = window.findChild<QAction*>(QStringLiteral("ViewDifferencesPanel"));
    const auto strips = window.findChildren<velmark::OverviewStrip*>();
    if (!overview || !panel || !action || strips.size() != 2) {
        std::fprintf(stderr, "velmark_overview_bench: no Differences panel or overview strips\n");
        return 1;
    }
    overview->Clear();
    malloc_trim(0);
    const long peak = StatusKb("VmHWM:");
    const long before = StatusKb("VmRSS:");

    auto start = Clock::now();
    overview->Refresh();
    action->setChecked(true);
    QApplication::processEvents();
    panel->List().viewport()->repaint();
    for (velmark::OverviewStrip* strip : strips)
        strip->repaint();
    // The last row too, as a person scrolling to the end sees it.
    panel->List().scrollToBottom();
    panel->List().viewport()->repaint();
    const double made = Since(start);
    const long after = StatusKb("VmRSS:");

    std::printf("compare_seconds: %.6f\n", compare);
    std::printf("overview_seconds: %.6f\n", made);
    std::printf("entries: %zu\nrows: %d\n", overview->Entries().size(), panel->Model().rowCount());
    std::printf("peak_kb: %ld\noverview_kb: %ld\n", peak, after > before ? after - before : 0);
    return overview->Entries().empty() ? 1 : 0;
}
