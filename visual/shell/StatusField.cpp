#include "visual/shell/StatusField.h"

#include <QFontDatabase>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

#include <iterator>

namespace velmark {
namespace {

constexpr int kSegmentGap = 10;

const QColor kSummaryColors[] = {QColor(), QColor(128, 0, 0), QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128)};

}  // namespace

StatusField::StatusField(QWidget* parent)
    : QWidget(parent), m_progress(new QProgressBar(this)), m_cancel(new QToolButton(this))
{
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setGeometry(2, 3, 360, 18);
    m_progress->hide();
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Stop loading (Esc)"));
    m_cancel->setGeometry(366, 1, 64, 22);
    m_cancel->hide();
    connect(m_cancel, &QToolButton::clicked, this, &StatusField::cancelRequested);
}

void StatusField::SetCancelVisible(bool visible) { m_cancel->setVisible(visible); }

QSize StatusField::sizeHint() const { return {400, 24}; }

QChar StatusField::Kind(const QString& message)
{
    return message.size() >= 2 && message[1] == u'#' ? message[0] : QChar(u'O');
}

QList<StatusField::Segment> StatusField::Segments(const QString& message)
{
    const QString body = message.size() >= 2 && message[1] == u'#' ? message.mid(2) : message;
    const QChar kind = Kind(message);
    if (kind != u'R') {
        QColor color;
        if (kind == u'E')
            color = QColor(128, 0, 0);
        else if (kind == u'W')
            color = QColor(128, 128, 0);
        return {Segment{body, color}};
    }
    QList<Segment> segments;
    const QStringList lines = body.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            break;
        QString text = lines[i];
        text.remove(u' ');
        const QColor color = i < static_cast<qsizetype>(std::size(kSummaryColors)) ? kSummaryColors[i] : QColor();
        segments.push_back(Segment{text, color});
    }
    return segments;
}

void StatusField::SetMessage(const QString& message)
{
    if (!message.isEmpty())
        m_message = message;
    update();
}

void StatusField::ShowProgress(int percent)
{
    if (percent < 0) {
        m_progress->setValue(0);
        m_progress->hide();
        return;
    }
    m_progress->setValue(percent);
    if (percent == 0)
        m_progress->show();
}

void StatusField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    int x = 4;
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    for (const Segment& segment : Segments(m_message)) {
        painter.setPen(segment.color.isValid() ? segment.color : palette().color(QPalette::WindowText));
        painter.drawText(x, baseline, segment.text);
        x += metrics.horizontalAdvance(segment.text) + kSegmentGap;
    }
}

}  // namespace velmark
