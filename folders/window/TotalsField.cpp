/*
 * The widget has two modes, chosen by whether m_totals holds a value. Without totals it draws
 * m_text and a grey progress line after it. After SetTotals it draws the total, then the four
 * kCounts entries, each with its icon and colour, and the extra counts. SetText clears the totals
 * and the progress, which returns the widget to text mode. ShownText builds the totals as a single
 * line, which becomes the tool tip.
 */
#include "folders/window/TotalsField.h"

#include <QPainter>
#include <QStringList>

#include <algorithm>

#include "folders/window/RowLook.h"

namespace velmark {
namespace {

// The label, the result code passed to RowIcon and RowColour, and a pointer to the FolderTotals
// member whose value is shown.
struct Count {
    const char* label;
    std::int32_t result;  // its icon and colour
    std::int32_t FolderTotals::*counter;
};

constexpr Count kCounts[] = {
    {"Identical files", 0, &FolderTotals::identical},
    {"Different files", 1, &FolderTotals::different},
    {"Missing files", 5, &FolderTotals::missing},
    {"Files with errors", 6, &FolderTotals::errors},
};

QString CountText(const char* label, std::int32_t value)
{
    // No blank after the colon, e.g. "Missing files:3".
    return QStringLiteral("%1:%2").arg(QLatin1String(label)).arg(value);
}

}  // namespace

TotalsField::TotalsField(QWidget* parent) : QWidget(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void TotalsField::SetText(const QString& text)
{
    m_text = text;
    m_progress = 0;
    m_expected = -1;
    m_secondsLeft = -1;
    m_totals.reset();
    update();
}

void TotalsField::SetProgress(std::int32_t files)
{
    m_progress = files;
    update();
}

void TotalsField::SetExpected(std::int32_t total, double secondsLeft)
{
    m_expected = total;
    m_secondsLeft = secondsLeft;
    update();
}

QString TotalsField::ProgressText() const
{
    // Before SetExpected only the bare count is shown, and nothing before the first file.
    if (m_expected < 0)
        return m_progress > 0 ? QStringLiteral("%1 files").arg(m_progress) : QString();
    // Taking the larger value keeps the percentage at most 100 when the run sees more files than
    // the listing counted. Example: 120 done and 100 expected gives "120 of 120 files (100%)". A
    // total of 0 shows 100%.
    const std::int32_t total = std::max(m_expected, m_progress);
    const int percent = total > 0 ? static_cast<int>(100.0 * m_progress / total) : 100;
    QString text = QStringLiteral("%1 of %2 files (%3%)").arg(m_progress).arg(total).arg(percent);
    if (m_secondsLeft >= 0) {
        // Rounds to the nearest second: 89.6 gives 90, which is shown as "about 1 min 30 s left".
        const long seconds = static_cast<long>(m_secondsLeft + 0.5);
        text += seconds < 60 ? QStringLiteral(", about %1 s left").arg(seconds)
                             : QStringLiteral(", about %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
    }
    return text;
}

void TotalsField::SetStopped(bool stopped)
{
    m_stopped = stopped;
    // The tool tip is rebuilt because the "Stopped: " prefix changes the text.
    setToolTip(ShownText());
    update();
}

void TotalsField::SetTotals(const FolderTotals& totals)
{
    m_text.clear();
    // This resets the stopped flag, so a stopped run needs SetStopped called after SetTotals.
    m_stopped = false;
    m_totals = totals;
    setToolTip(ShownText());
    update();
}

QString TotalsField::ShownText() const
{
    if (!m_totals)
        return m_text;
    QString text = (m_stopped ? QStringLiteral("Stopped: ") : QString()) + CountText("Total files", m_totals->Total());
    for (const Count& count : kCounts)
        text += QLatin1Char(' ') + CountText(count.label, (*m_totals).*count.counter);
    const QString extra = ExtraText();
    return extra.isEmpty() ? text : text + QLatin1Char(' ') + extra;
}

QSize TotalsField::sizeHint() const { return QSize(600, kRowHeight + 4); }

void TotalsField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics metrics(font());
    // Centres the font's line box vertically in the field.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (!m_totals) {
        p.drawText(4, baseline, m_text);
        const QString progress = ProgressText();
        if (!progress.isEmpty()) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
            // The progress goes 12 pixels after the text, in the disabled text colour.
            p.drawText(4 + metrics.horizontalAdvance(m_text) + 12, baseline, progress);
        }
        return;
    }
    const QString total = (m_stopped ? QStringLiteral("Stopped: ") : QString()) + CountText("Total files", m_totals->Total());
    // In a narrow window the counts keep their icons and numbers and drop their words.
    const bool compact = metrics.horizontalAdvance(ShownText()) + 18 * 4 + 40 > width();
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(4, baseline, total);
    // 4 pixels of left margin plus a 6-pixel gap after the total.
    int x = 10 + metrics.horizontalAdvance(total);
    for (const Count& count : kCounts) {
        p.drawPixmap(x, (height() - kIconSize) / 2, RowIcon(count.result));
        const std::int32_t value = (*m_totals).*count.counter;
        const QString text = compact ? QString::number(value) : CountText(count.label, value);
        p.setPen(RowColour(count.result));
        p.drawText(x + 18, baseline, text);
        // Each count takes its 18-pixel icon slot, then its text, then a 6-pixel gap.
        x += 18 + metrics.horizontalAdvance(text) + 6;
    }
    p.setPen(palette().color(QPalette::WindowText));
    const QString extra = ExtraText();
    // In compact mode only the extra counts are elided at the right edge; the four counts are
    // always drawn whole.
    p.drawText(x, baseline, compact ? metrics.elidedText(extra, Qt::ElideRight, std::max(0, width() - x)) : extra);
}

QString TotalsField::ExtraText() const
{
    QStringList parts;
    // Each extra count appears only when it is above zero.
    if (m_totals && m_totals->missingFolders > 0)
        parts << CountText("Folders on one side", m_totals->missingFolders);
    if (m_totals && m_totals->outsideLinks > 0)
        parts << CountText("Links not entered", m_totals->outsideLinks);
    return parts.join(QLatin1Char(' '));
}

}  // namespace velmark
