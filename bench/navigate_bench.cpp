// velmark_navigate_bench: the visual program's window (offscreen) loads and compares two
// documents, compares them once more while timed (the comparison's own time), then steps with
// Next Difference (F10) from the document element through every changed element to the last,
// with Next Deleted/Added (F11) through every unmatched one, and finds a text from the document
// element that first occurs in the last element of the document.
//
//   velmark_navigate_bench A B
//
// Prints "key: value" lines: compare_seconds, next_changed_seconds, next_unmatched_seconds,
// find_seconds, navigate_seconds (the three together) and the step counts.
#include "bench/BenchWindow.h"
#include "engine/model/TreeWalk.h"
#include "visual/navigation/Navigation.h"
#include "visual/panes/TreePanes.h"
#include "visual/shell/CommandIds.h"
#include "visual/shell/ShellSession.h"
#include "visual/shell/StartRequest.h"

#include <QAction>
#include <QApplication>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void SelectRoot(velmark::MainWindow& window)
{
    velmark::XMLTreeView& left = window.Panes().Left();
    velmark::XMLNode* root = left.Document().root;
    left.SelectElement(root);
    if (window.Panes().CurrentNode() != root)
        window.Panes().SelectNode(left, root);
}

// Triggers `command` until its arrow is greyed; returns the steps taken.
int StepAll(velmark::MainWindow& window, int command)
{
    QAction* action = window.Action(command);
    int steps = 0;
    while (action->isEnabled()) {
        const velmark::XMLNode* before = window.Panes().CurrentNode();
        action->trigger();
        if (window.Panes().CurrentNode() == before)
            break;
        ++steps;
    }
    return steps;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString a, b;
    if (!velmark::bench::TwoDocuments("velmark_navigate_bench", a, b))
        return 2;
    velmark::bench::BenchWindow bench;
    velmark::MainWindow& window = bench.Window();
    const double compare = velmark::bench::OpenAndTimeCompare(window, a, b, "velmark_navigate_bench");
    if (compare < 0)
        return 1;
    auto* nav = window.findChild<velmark::NavigationFeature*>();
    if (!nav || !window.Panes().Compared()) {
        std::fprintf(stderr, "velmark_navigate_bench: no navigation after the comparison\n");
        return 1;
    }

    SelectRoot(window);
    auto start = Clock::now();
    const int changed = StepAll(window, velmark::cmd::kNextDifference);
    const double nextChanged = Since(start);
    SelectRoot(window);
    start = Clock::now();
    const int unmatched = StepAll(window, velmark::cmd::kNextUnmatched);
    const double nextUnmatched = Since(start);

    // A text that first occurs near the end: from the last element backwards, the first
    // attribute or element text whose first match in document order is its own element.
    velmark::XMLNode* root = window.Panes().Left().Document().root;
    velmark::XMLNode* last = root;
    while (last->lastChild)
        last = last->lastChild;
    const auto previousSibling = [](const velmark::XMLNode& n) -> velmark::XMLNode* {
        velmark::XMLNode* prev = nullptr;
        for (velmark::XMLNode* c = n.parent ? n.parent->firstChild : nullptr; c && c != &n; c = c->nextSibling)
            prev = c;
        return prev;
    };
    const auto firstMatch = [root](const std::u16string& text) {
        for (velmark::XMLNode* n = root; n; n = velmark::NextInDocument(*n))
            if (velmark::ElementMatches(*n, text, true))
                return n;
        return static_cast<velmark::XMLNode*>(nullptr);
    };
    QString text;
    velmark::XMLNode* target = nullptr;
    velmark::XMLNode* candidate = last;
    for (int tries = 0; candidate && tries < 12 && !target; ++tries, candidate = velmark::PrevInDocument(*candidate, previousSibling)) {
        for (std::u16string_view field : {candidate->AttrText(), candidate->Text()}) {
            if (field.empty() || firstMatch(std::u16string(field)) != candidate)
                continue;
            text = QString::fromStdU16String(std::u16string(field));
            target = candidate;
            break;
        }
    }
    if (!target) {
        std::fprintf(stderr, "velmark_navigate_bench: no text found that first occurs near the end\n");
        return 1;
    }
    SelectRoot(window);
    start = Clock::now();
    const bool found = nav->FindNext(text, true, true);
    const double find = Since(start);
    const velmark::XMLNode* foundNode = window.Panes().CurrentNode();

    std::printf("compare_seconds: %.6f\n", compare);
    std::printf("next_changed_seconds: %.6f\nchanged_steps: %d\n", nextChanged, changed);
    std::printf("next_unmatched_seconds: %.6f\nunmatched_steps: %d\n", nextUnmatched, unmatched);
    std::printf("find_seconds: %.6f\nfind_reached_last: %d\n", find, found && foundNode == target ? 1 : 0);
    std::printf("navigate_seconds: %.6f\n", nextChanged + nextUnmatched + find);
    return found ? 0 : 1;
}
