/*
 * Runs the Find command. `OpenFind` keeps a single modeless `FindDialog`: an open one is shown and
 * raised again. Its `findNext` signal saves the text, case and direction into the feature before
 * searching, and `finished` saves them too, so the next dialog starts with the same values.
 * `FindNext` steps in document order from the current element, down or up, and selects the first
 * match.
 */
#include "visual/navigation/Navigation.h"

#include "visual/panes/TreePanes.h"
#include "visual/shell/MainWindow.h"
#include "visual/shell/ShellSession.h"

#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace velmark {

void NavigationFeature::OpenFind()
{
    if (m_find) {
        m_find->show();
        m_find->raise();
        m_find->activateWindow();
        return;
    }
    m_find = new FindDialog(&m_window, m_findText, m_findMatchCase, m_findDown);
    connect(m_find, &FindDialog::findNext, this, [this] {
        FindDialog* dialog = m_find;
        if (!dialog)
            return;
        // The values are saved before each search, so they survive the dialog being closed.
        m_findText = dialog->Text();
        m_findMatchCase = dialog->MatchCase();
        m_findDown = dialog->Down();
        FindNext(m_findText, m_findDown, m_findMatchCase);
    });
    connect(m_find, &QDialog::finished, this, [this] {
        if (m_find) {
            m_findText = m_find->Text();
            m_findMatchCase = m_find->MatchCase();
            m_findDown = m_find->Down();
        }
    });
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
}

bool NavigationFeature::FindNext(const QString& text, bool down, bool matchCase)
{
    TreePanes& panes = m_window.Panes();
    XMLNode* node = panes.CurrentNode();
    XMLTreeView* pane = panes.CurrentPane();
    if (!node || !pane || text.isEmpty() || m_window.Busy())
        return false;
    // The needle is cut to the dialog's own limit.
    const std::u16string needle = text.left(FindDialog::kMaxText).toStdU16String();
    // The previous sibling comes from the pane's rows, which is what `PrevInDocument` needs to
    // step backwards.
    const auto previousSibling = [pane](const XMLNode& n) -> XMLNode* {
        const QModelIndex index = pane->IndexOf(&n);
        if (!index.isValid() || index.row() == 0)
            return nullptr;
        return XMLTreeModel::NodeOf(index.sibling(index.row() - 1, 0));
    };
    // A long search shows its progress and stops on Cancel or Escape.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    // At least 1, so the percentage below never divides by zero.
    const uint32_t total = std::max<uint32_t>(1, pane->Document().elementCount);
    uint32_t visited = 0;
    XMLNode* found = nullptr;
    // The search starts after the current element, which therefore never matches itself, and stops
    // at either end of the document without wrapping.
    for (XMLNode* n = node;;) {
        n = down ? NextInDocument(*n) : PrevInDocument(*n, previousSibling);
        if (!n)
            break;
        if (ElementMatches(*n, needle, matchCase)) {
            found = n;
            break;
        }
        // The clock is read only every 16384 elements, and progress shows only after 400 ms.
        // Example: 32768 visited of 100000 gives 32; the value is capped at 99.
        if ((++visited & 0x3FFF) == 0 && clock.elapsed() > 400) {
            if (!progress) {
                progress = std::make_unique<QProgressDialog>(QStringLiteral("Searching..."), QStringLiteral("Cancel"),
                                                             0, 100, &m_window);
                progress->setWindowTitle(QStringLiteral("Find"));
                progress->setWindowModality(Qt::WindowModal);
                progress->setMinimumDuration(0);
            }
            progress->setValue(static_cast<int>(std::min<uint64_t>(99, uint64_t(visited) * 100 / total)));
            if (progress->wasCanceled())
                return false;
            // The search works on the pane's records; a load or comparison started meanwhile
            // (they are refused while a box is open, but a queued request may run) ends it.
            if (panes.CurrentNode() != node || m_window.Busy())
                return false;
        }
    }
    progress.reset();
    if (!found) {
        Message box;
        box.text = u"The specified text not found";
        box.caption = u"Not found";
        box.icon = MessageIcon::Information;
        m_window.Session().boxes.Show(box);
        return false;
    }
    pane->SelectElement(found);
    return true;
}

}  // namespace velmark
