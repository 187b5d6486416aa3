/*
 * Draws a per-pixel-row map of one pane's differences, as listed by a DifferenceOverview, and
 * turns clicks into selections of those differences. The marks and a row-to-entry table are cached
 * and rebuilt lazily by Marks(). A rebuild happens when the overview emits changed, when the strip
 * is resized, or when the height no longer matches the cache. Painting and EntryAt both read
 * through Marks(), so they see the same rows.
 */
#include "visual/overview/OverviewStrip.h"

#include "visual/overview/DifferenceOverview.h"
#include "visual/panes/TreePanes.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace velmark {

OverviewStrip::OverviewStrip(DifferenceOverview& overview, int side, QWidget* parent)
    : QWidget(parent), m_overview(overview), m_side(side)
{
    setObjectName(side == 0 ? QStringLiteral("OverviewLeft") : QStringLiteral("OverviewRight"));
    setFixedWidth(kWidth);
    setToolTip(QStringLiteral("Differences in this document: click a mark to go there"));
    connect(&overview, &DifferenceOverview::changed, this, [this] {
        m_stale = true;
        update();
    });
}

int OverviewStrip::YOf(uint32_t line) const
{
    const int h = std::max(1, height());
    return std::clamp(int(double(line) * h / m_overview.LineSpan(m_side)), 0, h - 1);
}

void OverviewStrip::Compute()
{
    m_stale = false;
    const int h = std::max(1, height());
    m_marks.assign(size_t(h), 0);
    m_entries.assign(size_t(h), -1);
    const auto& entries = m_overview.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        const ListedDifference& d = entries[i];
        const XMLNode* node = m_side == 0 ? d.first : d.second;
        // A difference with no element on this strip's side has nothing to mark here.
        if (!node)
            continue;
        const size_t y = size_t(YOf(node->line));
        const unsigned char kind = d.kind == ListedDifference::Kind::Changed ? 1 : 2;
        // Unmatched (2) overrides changed (1) on a shared row, and the row keeps the first entry
        // of its winning kind. For example, changed entry 3, then unmatched 5, then unmatched 7
        // leave mark 2 with entry 5.
        if (kind >= m_marks[y]) {
            if (m_marks[y] != kind || m_entries[y] < 0)
                m_entries[y] = long(i);
            m_marks[y] = kind;
        }
    }
}

const std::vector<unsigned char>& OverviewStrip::Marks()
{
    if (m_stale || int(m_marks.size()) != std::max(1, height()))
        Compute();
    return m_marks;
}

long OverviewStrip::EntryAt(int y)
{
    Marks();
    const int h = int(m_entries.size());
    // Searches outward from the clicked row, checking the row above before the one below at each
    // distance, so a click midway between two marks picks the upper one. The result is -1 only
    // when no row holds an entry.
    for (int distance = 0; distance < h; ++distance) {
        for (int at : {y - distance, y + distance}) {
            if (at >= 0 && at < h && m_entries[size_t(at)] >= 0)
                return m_entries[size_t(at)];
        }
    }
    return -1;
}

void OverviewStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TreePainter& tp = m_overview.Panes().Context().painter;
    p.fillRect(rect(), tp.Window());
    p.setPen(tp.ScrollBar());
    p.drawLine(0, 0, 0, height());
    const auto& marks = Marks();
    // Index 0 is a placeholder, never drawn, because rows with mark 0 are skipped.
    const QColor colors[] = {QColor(), tp.NameBackground(kNameSelectedChanged), tp.NameBackground(kNameSelectedDeleted)};
    // A mark is at least two pixels high, so that a single difference stays visible.
    for (size_t y = 0; y < marks.size(); ++y) {
        if (marks[y])
            p.fillRect(QRect(2, int(y), kWidth - 3, 2), colors[marks[y]]);
    }
}

void OverviewStrip::mousePressEvent(QMouseEvent* event)
{
    const long entry = EntryAt(event->position().toPoint().y());
    if (entry >= 0)
        m_overview.Select(size_t(entry));
}

void OverviewStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_stale = true;
}

}  // namespace velmark
