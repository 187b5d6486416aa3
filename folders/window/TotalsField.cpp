#include "folders/window/TotalsField.h"

#include <QPainter>

#include "folders/window/RowLook.h"

namespace velmark {
namespace {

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
    m_totals.reset();
    update();
}

void TotalsField::SetProgress(std::int32_t files)
{
    m_progress = files;
    update();
}

void TotalsField::SetTotals(const FolderTotals& totals)
{
    m_text.clear();
    m_totals = totals;
    update();
}

QString TotalsField::ShownText() const
{
    if (!m_totals)
        return m_text;
    QString text = CountText("Total files", m_totals->Total());
    for (const Count& count : kCounts)
        text += QLatin1Char(' ') + CountText(count.label, (*m_totals).*count.counter);
    return text;
}

QSize TotalsField::sizeHint() const { return QSize(600, kRowHeight + 4); }

void TotalsField::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics metrics(font());
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    if (!m_totals) {
        p.drawText(4, baseline, m_text);
        if (m_progress > 0) {
            p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
            p.drawText(4 + metrics.horizontalAdvance(m_text) + 12, baseline, QStringLiteral("%1 files").arg(m_progress));
        }
        return;
    }
    const QString total = CountText("Total files", m_totals->Total());
    p.setPen(Qt::black);
    p.drawText(4, baseline, total);
    int x = 10 + metrics.horizontalAdvance(total);
    for (const Count& count : kCounts) {
        p.drawPixmap(x, (height() - kIconSize) / 2, RowIcon(count.result));
        const QString text = CountText(count.label, (*m_totals).*count.counter);
        p.setPen(RowColour(count.result));
        p.drawText(x + 18, baseline, text);
        x += 18 + metrics.horizontalAdvance(text) + 6;
    }
}

}  // namespace velmark
