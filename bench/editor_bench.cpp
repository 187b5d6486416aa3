// velmark_editor_bench: the element window of the visual program on a large pair, in a real
// window (run it on the offscreen platform).
//
//   velmark_editor_bench A B
//
// Loads A into the first pane alone (the baseline: the pane's own load), then B into the second
// and compares them. Then, timed: opens the element window on A's document element, jumps to
// A's last element through the tree, scrolls back ten screens and types one character, the
// window painted after each step. Prints "key: value" lines: load_seconds, editor_seconds,
// growth_kb (peak resident memory while the editor works, above the resident memory before it
// opened), file_bytes (of A), longest_stall_ms (the longest time the event loop did not run
// while the editor was filled).
#include "bench/BenchWindow.h"
#include "engine/model/XMLTree.h"
#include "visual/editor/ElementWindow.h"
#include "visual/editor/SourceEditor.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/ShellSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long StatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// Starts a new peak of the resident memory.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Key(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString a, b;
    if (!velmark::bench::TwoDocuments("velmark_editor_bench", a, b))
        return 2;
    velmark::bench::BenchWindow bench;
    velmark::MainWindow& window = bench.Window();
    window.Session().options.MessageBoxOutput = 0;
    velmark::DocumentFlow& flow = window.Flow();
    velmark::TreePanes& panes = window.Panes();

    auto start = std::chrono::steady_clock::now();
    flow.LoadDropped(0, a);
    velmark::bench::WaitIdle(flow);
    window.repaint();
    const double loadSeconds = Since(start);
    flow.LoadDropped(1, b);
    velmark::bench::WaitIdle(flow);
    flow.CompareFilesCommand();
    velmark::bench::WaitIdle(flow);
    if (!panes.Compared()) {
        std::fprintf(stderr, "velmark_editor_bench: the documents were not compared (%s)\n",
                     window.StatusText().toUtf8().constData());
        return 1;
    }
    velmark::XMLTreeView& pane = panes.Left();
    velmark::XMLNode* root = pane.Document().root;
    velmark::XMLNode* last = root;
    while (last->lastChild)
        last = last->lastChild;
    auto* elementWindow = window.findChild<velmark::ElementWindow*>();
    velmark::SourceEditor& editor = elementWindow->Editor(0);
    QApplication::processEvents();

    ResetPeak();
    const long before = StatusKb("VmRSS");
    qint64 longestStall = 0;
    QElapsedTimer tick;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, tick.restart());
    });
    start = std::chrono::steady_clock::now();
    pane.SelectElement(root);
    elementWindow->Open(pane, root);
    tick.start();
    watch.start(5);
    while (!editor.Filled())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    watch.stop();
    const double filledSeconds = Since(start);
    const long filledKb = StatusKb("VmRSS");
    window.repaint();
    pane.SelectElement(last);
    QApplication::processEvents();
    window.repaint();
    const double jumpSeconds = Since(start);
    for (int screen = 0; screen < 10; ++screen) {
        Key(&editor, Qt::Key_PageUp);
        QApplication::processEvents();
        editor.ColorVisible();
        window.repaint();
    }
    Key(&editor, Qt::Key_X, QStringLiteral("x"));
    QApplication::processEvents();
    window.repaint();
    const double editorSeconds = Since(start);
    const long peak = StatusKb("VmHWM");
    if (!editor.Modified()) {
        std::fprintf(stderr, "velmark_editor_bench: the typed character did not reach the editor\n");
        return 1;
    }
    std::printf("load_seconds: %.6f\n", loadSeconds);
    std::printf("editor_seconds: %.6f\n", editorSeconds);
    std::printf("growth_kb: %ld\n", std::max(0L, peak - before));
    std::printf("file_bytes: %lld\n", static_cast<long long>(QFileInfo(a).size()));
    std::printf("longest_stall_ms: %lld\n", static_cast<long long>(longestStall));
    std::printf("filled_seconds: %.6f\njump_seconds: %.6f\nfilled_growth_kb: %ld\n", filledSeconds, jumpSeconds,
                filledKb - before);
    std::printf("lines: %d\n", editor.LineCount());
    std::printf("colored_lines: %d\n", editor.ColoredLineCount());
    return 0;
}
