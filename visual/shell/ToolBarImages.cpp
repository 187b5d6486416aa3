/*
 * Draws every tool bar picture with QPainter in 16 by 16 logical units and packs it as an icon at
 * 16 and 32 pixels. ToolBarImage first looks the command up in the navigation arrow table, then in
 * a switch holding the other pictures; small helpers paint shared parts such as lined sheets,
 * arrows, level bars and the information sign. A command found in neither gives a null icon.
 */
#include "visual/shell/ToolBarImages.h"

#include "visual/shell/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace velmark {
namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 90, 200);
const QColor kGreen(0, 140, 0);
const QColor kRed(200, 0, 0);
const QColor kFolder(230, 190, 80);

using Drawing = std::function<void(QPainter&)>;

// A 16 x 16 drawing at sizes 16 and 32.
QIcon Make(const Drawing& draw)
{
    QIcon icon;
    // Scale 2 replays the same drawing onto a 32-pixel pixmap, so each drawing uses 16-unit
    // coordinates only.
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        // The transparent fill leaves every unpainted point see-through.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(scale, scale);
        draw(p);
        // The painter is ended before the pixmap is added so the drawing is complete in it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void Sheet(QPainter& p, const QRectF& r, const QColor& lines)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setPen(QPen(lines, 1));
    // Text lines run every 2.5 units, 2 in from each side and from 3 below the top: a sheet from
    // 1.5 to 14.5 gets lines at 4.5, 7, 9.5 and 12.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// A filled arrow pointing down (or up) in `color`, centred at x `cx`, from `top` to `bottom`.
void Arrow(QPainter& p, qreal cx, qreal top, qreal bottom, bool down, const QColor& color)
{
    // The shaft is 3.6 units wide and the head 9 wide and 5 long; a down arrow from 1 to 15 has
    // its head begin at 10.
    const qreal shaft = 1.8;
    const qreal head = 4.5;
    const qreal headLength = 5;
    QPainterPath path;
    // Seven points trace one shaft side, the head and the other shaft side; closeSubpath joins the
    // last back to the first.
    if (down) {
        path.moveTo(cx - shaft, top);
        path.lineTo(cx + shaft, top);
        path.lineTo(cx + shaft, bottom - headLength);
        path.lineTo(cx + head, bottom - headLength);
        path.lineTo(cx, bottom);
        path.lineTo(cx - head, bottom - headLength);
        path.lineTo(cx - shaft, bottom - headLength);
    } else {
        path.moveTo(cx - shaft, bottom);
        path.lineTo(cx + shaft, bottom);
        path.lineTo(cx + shaft, top + headLength);
        path.lineTo(cx + head, top + headLength);
        path.lineTo(cx, top);
        path.lineTo(cx - head, top + headLength);
        path.lineTo(cx - shaft, top + headLength);
    }
    path.closeSubpath();
    // The outline is a darker shade of the fill, 0.8 units wide.
    p.setPen(QPen(color.darker(140), 0.8));
    p.setBrush(color);
    p.drawPath(path);
}

void PlusMinus(QPainter& p)
{
    // A plus centred at (13, 4) and a minus at height 12, on the right side that unmatched arrows
    // leave free.
    p.setPen(QPen(kRed, 1.6));
    p.drawLine(QPointF(11, 4), QPointF(15, 4));
    p.drawLine(QPointF(13, 2), QPointF(13, 6));
    p.drawLine(QPointF(11, 12), QPointF(15, 12));
}

void LevelBars(QPainter& p)
{
    p.setPen(QPen(kInk, 1.4));
    // Bars at 1.5 and 14.5 leave 3.5 to 12.5 for the same-level arrow.
    p.drawLine(QPointF(1, 1.5), QPointF(15, 1.5));
    p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
}

// The arrows of the navigation commands: Next / Prev Difference (green) or Deleted/Added (red);
// on the same level the arrow stands between level bars.
struct ArrowImage {
    int command;
    bool down;
    bool unmatched;
    bool sameLevel;
};
// ToolBarImage searches this table before its switch, so a command listed here never reaches the
// switch.
constexpr ArrowImage kArrowImages[] = {
    // command                      down   unmatched sameLevel
    {cmd::kNextDifference,          true,  false,    false},
    {cmd::kPrevDifference,          false, false,    false},
    {cmd::kNextUnmatched,           true,  true,     false},
    {cmd::kPrevUnmatched,           false, true,     false},
    {cmd::kNextDifferenceSameLevel, true,  false,    true},
    {cmd::kPrevDifferenceSameLevel, false, false,    true},
    {cmd::kNextUnmatchedSameLevel,  true,  true,     true},
    {cmd::kPrevUnmatchedSameLevel,  false, true,     true},
};

QIcon Navigation(const ArrowImage& arrow)
{
    const bool down = arrow.down;
    const bool unmatched = arrow.unmatched;
    const bool sameLevel = arrow.sameLevel;
    return Make([=](QPainter& p) {
        const QColor color = unmatched ? kRed : kGreen;
        // Unmatched arrows move left from the centre, 6 instead of 8, to make room for the plus
        // and minus.
        const qreal cx = unmatched ? 6 : 8;
        if (sameLevel) {
            LevelBars(p);
            Arrow(p, cx, 3.5, 12.5, down, color);
        } else {
            Arrow(p, cx, 1, 15, down, color);
        }
        if (unmatched)
            PlusMinus(p);
    });
}

void InfoSign(QPainter& p, bool one)
{
    p.setPen(QPen(kBlue.darker(130), 1));
    p.setBrush(kBlue);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    // With the digit the letter i moves left to 5.5, leaving x 11 for the digit's stroke.
    const qreal x = one ? 5.5 : 7;
    p.drawEllipse(QRectF(x, 3.2, 2.2, 2.2));
    // The 2-wide stem starts 0.1 right of the 2.2-wide dot's edge, so both share the centre x +
    // 1.1.
    p.drawRect(QRectF(x + 0.1, 6.3, 2, 6.2));
    if (one) {
        p.setPen(QPen(kPaper, 1.4));
        p.drawLine(QPointF(11, 6.5), QPointF(11, 12.5));
        // A short slanted stroke from the stroke's top forms the digit's flag.
        p.drawLine(QPointF(9.6, 7.8), QPointF(11, 6.5));
    }
}

}  // namespace

QIcon ToolBarImage(int id)
{
    using namespace cmd;
    for (const ArrowImage& arrow : kArrowImages) {
        if (arrow.command == id)
            return Navigation(arrow);
    }
    switch (id) {
    case kOpenFirst:
    case kOpenSecond:
        return Make([](QPainter& p) {
            p.setPen(QPen(kFolder.darker(160), 1));
            p.setBrush(kFolder.darker(115));
            // The darker back with its tab is drawn first; the lighter slanted front flap painted
            // over it makes the folder look open.
            p.drawPolygon(QPolygonF({{1, 3}, {6, 3}, {7, 5}, {13, 5}, {13, 14}, {1, 14}}));
            p.setBrush(kFolder);
            p.drawPolygon(QPolygonF({{3.5, 8}, {15.5, 8}, {13, 14}, {1, 14}}));
        });
    case kCompareFiles:
        return Make([](QPainter& p) {
            // Two lined sheets side by side, the left with blue lines and the right with red.
            Sheet(p, QRectF(0.5, 1.5, 7, 13), kBlue);
            Sheet(p, QRectF(8.5, 1.5, 7, 13), kRed);
        });
    case kCompareElements:
        return Make([](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.setBrush(kGreen);
            // Green and red top halves over white lower halves form the two element boxes; the
            // line below, with arrowheads at both ends, joins them.
            p.drawRect(QRectF(0.5, 1.5, 6, 4));
            p.setBrush(kRed);
            p.drawRect(QRectF(9.5, 1.5, 6, 4));
            p.setBrush(kPaper);
            p.drawRect(QRectF(0.5, 5.5, 6, 4));
            p.drawRect(QRectF(9.5, 5.5, 6, 4));
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(2.5, 13), QPointF(13.5, 13));
            p.drawLine(QPointF(2.5, 13), QPointF(4.5, 11));
            p.drawLine(QPointF(2.5, 13), QPointF(4.5, 15));
            p.drawLine(QPointF(13.5, 13), QPointF(11.5, 11));
            p.drawLine(QPointF(13.5, 13), QPointF(11.5, 15));
        });
    case kFind:
        return Make([](QPainter& p) {
            p.setPen(QPen(kInk, 1.6));
            p.setBrush(QColor(200, 230, 255));
            p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
            // A 3-unit round-capped line from the lens's lower right forms the handle.
            p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        });
    case kSaveElement:
        return Make([](QPainter& p) {
            p.setPen(QPen(kBlue.darker(160), 1));
            p.setBrush(kBlue);
            // The body's top right corner is cut off; a white label sits at the top with a dark
            // slot, and a grey plate at the bottom.
            p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 1.5, 8, 5));
            p.setBrush(QColor(220, 220, 220));
            p.drawRect(QRectF(3.5, 9, 9, 5.5));
            p.setBrush(kBlue.darker(160));
            p.drawRect(QRectF(9, 2.5, 1.8, 3));
        });
    case kOpenEditor:
        return Make([](QPainter& p) {
            Sheet(p, QRectF(1.5, 0.5, 10, 14), kInk);
            p.setPen(QPen(QColor(120, 70, 0), 1));
            p.setBrush(QColor(250, 200, 60));
            // A yellow pen crossing the sheet's right edge, its point at the lower left.
            p.drawPolygon(QPolygonF({{14.5, 4}, {16, 5.5}, {9, 12.5}, {7, 13.5}, {7.5, 11.5}}));
        });
    case kIgnoreElements:
        return Make([](QPainter& p) { InfoSign(p, false); });
    case kIgnoreParticular:
        return Make([](QPainter& p) { InfoSign(p, true); });
    default:
        // Every command not handled above gets a null QIcon.
        return {};
    }
}

}  // namespace velmark
