/*
 * Draws the status message in bold, splitting comparison summaries into coloured segments, and
 * places the progress bar right after the drawn text with the Cancel button at the right end.
 * Segments parses the message and Place fits the segments into the width TextRoom leaves;
 * paintEvent and TextEnd run that same pair, so the bar starts exactly where the text ends.
 * Arrange must run again whenever the message, the button's visibility or the size changes, which
 * SetMessage, SetCancelVisible and resizeEvent do.
 */
#include "visual/shell/StatusField.h"

#include <QFontDatabase>
#include <QPainter>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace velmark {
namespace {

constexpr int kTextLeft = 4;
constexpr int kSegmentGap = 10;
constexpr int kTightGap = 4;
constexpr int kProgressWidth = 360;
constexpr int kProgressMinWidth = 40;
constexpr int kSpacing = 8;

const QColor kSummaryColors[] = {QColor(), QColor(128, 0, 0), QColor(128, 0, 0), QColor(0, 128, 0), QColor(0, 0, 128)};

}  // namespace

StatusField::StatusField(QWidget* parent)
    : QWidget(parent), m_progress(new QProgressBar(this)), m_cancel(new QToolButton(this))
{
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->hide();
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Stop loading (Esc)"));
    m_cancel->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(m_cancel, &QToolButton::clicked, this, &StatusField::cancelRequested);
}

void StatusField::SetCancelVisible(bool visible)
{
    m_cancel->setVisible(visible);
    Arrange();
    update();
}

QSize StatusField::sizeHint() const { return {400, 24}; }
QSize StatusField::minimumSizeHint() const { return {100, 24}; }

QChar StatusField::Kind(const QString& message)
{
    // A message shorter than two characters, or without "#" as its second character, counts as
    // kind O.
    return message.size() >= 2 && message[1] == u'#' ? message[0] : QChar(u'O');
}

QList<StatusField::Segment> StatusField::Segments(const QString& message)
{
    // Only a two-character "X#" prefix is stripped; a message without one is drawn whole.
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
        // An empty line ends the summary, so a trailing line feed or a blank separator line adds
        // no segment and hides anything after it.
        if (lines[i].isEmpty())
            break;
        QString text = lines[i];
        // Every blank inside the line is removed: "Identical: 37" becomes "Identical:37".
        text.remove(u' ');
        const QColor color = i < static_cast<qsizetype>(std::size(kSummaryColors)) ? kSummaryColors[i] : QColor();
        segments.push_back(Segment{text, color});
    }
    return segments;
}

namespace {

int TotalWidth(const QList<StatusField::Segment>& segments, const QFontMetrics& metrics, int gap)
{
    int total = 0;
    for (const StatusField::Segment& s : segments)
        total += metrics.horizontalAdvance(s.text);
    // n segments have n-1 gaps; the max keeps an empty list at width 0 instead of minus one gap.
    return total + std::max<int>(0, static_cast<int>(segments.size()) - 1) * gap;
}

// "Identical:37" as "Ide:37": each count keeps its number and the first letters of its name.
QList<StatusField::Segment> Abbreviated(QList<StatusField::Segment> segments)
{
    for (StatusField::Segment& s : segments) {
        const qsizetype colon = s.text.indexOf(u':');
        // Texts without a colon (index -1) or with a name of three letters or fewer stay as they
        // are.
        if (colon > 3)
            s.text = s.text.left(3) + s.text.mid(colon);
    }
    return segments;
}

}  // namespace

QList<StatusField::Placed> StatusField::Place(const QList<Segment>& given, const QFontMetrics& metrics, int width)
{
    // Whole, then with narrower gaps, then with the names shortened; only then is the last
    // segment that starts cut.
    QList<Segment> segments = given;
    // Example: four segments whose texts total 260 pixels need 290 with 10-pixel gaps; in a
    // 280-pixel room the gap drops to 4, giving 272, so no names are shortened.
    const int gap = TotalWidth(segments, metrics, kSegmentGap) <= width ? kSegmentGap : kTightGap;
    // A single segment is never abbreviated; if too wide it goes straight to cutting.
    if (segments.size() > 1 && TotalWidth(segments, metrics, gap) > width)
        segments = Abbreviated(segments);
    QList<Placed> placed;
    int x = 0;
    for (const Segment& s : segments) {
        const int room = width - x;
        const int w = metrics.horizontalAdvance(s.text);
        if (w <= room) {
            placed.push_back(Placed{s.text, s.color, x});
            // The gap is counted after each placed segment, so the next one's room is measured
            // from past that gap.
            x += w + gap;
            continue;
        }
        // The first segment that does not fit is cut and ends the line.
        const QString cut = metrics.elidedText(s.text, Qt::ElideRight, room);
        // A room too small for any visible text yields an empty cut, and then nothing is added for
        // that segment.
        if (!cut.isEmpty())
            placed.push_back(Placed{cut, s.color, x});
        break;
    }
    return placed;
}

QFont StatusField::MessageFont() const
{
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    return bold;
}

int StatusField::TextRoom() const
{
    // Without the Cancel button the text keeps a kTextLeft margin on the right as well as the
    // left.
    const int right = m_cancel->isVisible() ? m_cancel->geometry().left() - kSpacing : width() - kTextLeft;
    return std::max(0, right - kTextLeft);
}

int StatusField::TextEnd() const
{
    const QFontMetrics metrics(MessageFont());
    const QList<Placed> placed = Place(Segments(m_message), metrics, TextRoom());
    // With nothing placed the progress bar starts just after the left margin.
    if (placed.isEmpty())
        return kTextLeft;
    return kTextLeft + placed.back().x + metrics.horizontalAdvance(placed.back().text);
}

void StatusField::SetMessage(const QString& message)
{
    // An empty message keeps the last one, so the tool tip and layout are refreshed for it.
    if (!message.isEmpty())
        m_message = message;
    if (Kind(m_message) == u'R') {
        QStringList parts;
        for (const Segment& s : Segments(m_message))
            parts << s.text;
        // A summary's tool tip joins every segment with two blanks, since the drawn line may be
        // abbreviated or cut.
        setToolTip(parts.join(QStringLiteral("  ")));
    } else {
        setToolTip(Segments(m_message).value(0).text);
    }
    Arrange();
    update();
}

void StatusField::ShowProgress(int percent)
{
    // Any negative value resets and hides the bar.
    if (percent < 0) {
        m_progress->setValue(0);
        m_progress->hide();
        return;
    }
    m_progress->setValue(percent);
    // Only 0 re-arranges and shows the bar; later percentages only move it, so a job must start at
    // 0 for the bar to appear.
    if (percent == 0) {
        Arrange();
        m_progress->show();
    }
}

void StatusField::Arrange()
{
    const int h = height();
    const QSize button = m_cancel->sizeHint();
    // The button keeps its preferred width, 2 pixels from the right edge, centred vertically and
    // no taller than the field.
    m_cancel->setGeometry(std::max(0, width() - button.width() - 2), std::max(0, (h - button.height()) / 2),
                          button.width(), std::min(h, button.height()));
    // The progress bar follows the text and leaves the Cancel button free.
    const int left = TextEnd() + kSpacing;
    const int right = m_cancel->isVisible() ? m_cancel->geometry().left() - kSpacing : width() - 2;
    // The bar is at most kProgressWidth wide and is given at least kProgressMinWidth even when
    // less space is left.
    const int w = std::min(kProgressWidth, right - left);
    m_progress->setGeometry(left, std::max(0, (h - 18) / 2), std::max(kProgressMinWidth, w), std::min(h, 18));
}

void StatusField::resizeEvent(QResizeEvent* event)
{
    // The base class runs first so Arrange reads the new width and height.
    QWidget::resizeEvent(event);
    Arrange();
}

void StatusField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont bold = MessageFont();
    painter.setFont(bold);
    const QFontMetrics metrics(bold);
    // Centres the ascent-to-descent box vertically: height 24, ascent 13 and descent 3 give a
    // baseline at 17.
    const int baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    // The clip keeps text that Place let run to the room's edge out of the Cancel button's area.
    painter.setClipRect(QRect(kTextLeft, 0, TextRoom(), height()));
    for (const Placed& p : Place(Segments(m_message), metrics, TextRoom())) {
        painter.setPen(p.color.isValid() ? p.color : palette().color(QPalette::WindowText));
        painter.drawText(kTextLeft + p.x, baseline, p.text);
    }
}

}  // namespace velmark
