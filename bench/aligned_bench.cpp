// velmark_aligned_bench: the visual program's window (offscreen) loads and compares two
// documents, compares them once more while timed (the comparison's own time), then switches to
// the aligned view, jumps to the last difference of the first document and scrolls ten screens
// down, painting each.
//
//   velmark_aligned_bench A B
//
// Prints "key: value" lines: compare_seconds, aligned_seconds (switch, jump and scrolling
// together), switch_seconds, jump_seconds, scroll_seconds, rows (of the aligned view at the end)
// and shown (1 when the last difference was in view after the jump).
#include "bench/BenchWindow.h"
#include "visual/navigation/FindText.h"
#include "visual/aligned/AlignedView.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/StartRequest.h"

#include <QAction>
#include <QApplication>
#include <QScrollBar>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The last element of the first document, in document order, that differs from its partner or
// has none.
velmark::XMLNode* LastDifference(velmark::TreePanes& panes)
{
    const velmark::ShowContext show = panes.Context().Show(0);
    velmark::XMLNode* found = nullptr;
    for (velmark::XMLNode* n = panes.Left().Document().root; n; n = velmark::NextInDocument(*n)) {
        if (n->parent && velmark::DifferenceState(*n, show) != 0)
            found = n;
    }
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString a, b;
    if (!velmark::bench::TwoDocuments("velmark_aligned_bench", a, b))
        return 2;
    velmark::bench::BenchWindow bench;
    velmark::MainWindow& window = bench.Window();
    const double compare = velmark::bench::OpenAndTimeCompare(window, a, b, "velmark_aligned_bench");
    if (compare < 0)
        return 1;
    auto* action = window.findChild<QAction*>(QStringLiteral("ViewAligned"));
    auto* view = window.findChild<velmark::AlignedView*>();
    velmark::XMLNode* last = LastDifference(window.Panes());
    if (!action || !view || !last) {
        std::fprintf(stderr, "velmark_aligned_bench: no aligned view or no difference\n");
        return 1;
    }

    auto start = Clock::now();
    action->setChecked(true);
    view->viewport()->repaint();
    const double switched = Since(start);

    auto at = Clock::now();
    window.Panes().SelectNode(window.Panes().Left(), last);
    view->viewport()->repaint();
    const double jump = Since(at);
    const long row = view->Rows().RowOf(last, 0);
    const bool shown = row >= 0 && size_t(row) >= view->FirstRow() && size_t(row) < view->FirstRow() + 200;

    at = Clock::now();
    for (int screen = 0; screen < 10; ++screen) {
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
    }
    QApplication::processEvents();
    const double scroll = Since(at);
    const double aligned = Since(start);

    std::printf("compare_seconds: %.6f\n", compare);
    std::printf("switch_seconds: %.6f\njump_seconds: %.6f\nscroll_seconds: %.6f\n", switched, jump, scroll);
    std::printf("aligned_seconds: %.6f\n", aligned);
    std::printf("rows: %zu\nshown: %d\n", view->Rows().Size(), shown ? 1 : 0);
    return shown ? 0 : 1;
}
