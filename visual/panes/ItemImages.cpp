/*
 * Paints the 24 item images once with QPainter into transparent images. One set uses one device
 * pixel per unit and one uses two, so all drawing code works in the same 16-unit space. Images 14
 * to 23 repeat the drawings of 0 to 9 with a key mark painted over them. Only the arrows of images
 * 0, 1, 14 and 15 take the constructor's colour. At() only picks a set by device pixel ratio and
 * falls back to image 0 for an index out of range.
 */
#include "visual/panes/ItemImages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace velmark {

namespace {

const QColor kGreen(0, 140, 0);
const QColor kRed(200, 0, 0);
const QColor kBlue(0, 70, 200);
const QColor kGrey(128, 128, 128);
const QColor kKeyColor(120, 60, 0);

// A transparent image of kSize x kSize logical pixels, `scale` device pixels each.
QImage Blank(int scale)
{
    QImage image(ItemImages::kSize * scale, ItemImages::kSize * scale, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, a painter works in logical units, so 16 is the right edge at both
    // scales.
    image.setDevicePixelRatio(scale);
    // The fill is needed because a new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    return image;
}

void Arrow(QPainter& p, const QColor& color, bool down)
{
    const QPolygonF right{{5, 3}, {12, 8}, {5, 13}};
    const QPolygonF under{{3, 5}, {13, 5}, {8, 12}};
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(down ? under : right);
}

void Sheet(QPainter& p)
{
    // Half-pixel coordinates put 1-pixel lines on pixel centres, so they cover whole pixels
    // instead of blurring across two.
    const QPolygonF outline{{3.5, 1.5}, {10.5, 1.5}, {13.5, 4.5}, {13.5, 14.5}, {3.5, 14.5}};
    p.setPen(QPen(kGrey, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(outline);
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
    p.setPen(QPen(QColor(150, 170, 200), 1));
    // Draws three ruled text lines, at 7, 9 and 11.
    for (int y = 7; y <= 12; y += 2)
        p.drawLine(QPointF(5, y + 0.5), QPointF(12, y + 0.5));
}

void Box(QPainter& p, const QColor& color)
{
    p.setPen(QPen(color.darker(130), 1));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    // Leaves a white 2-pixel flat-cap pen set for the sign, so NotEqualBox and SignBox must call
    // Box before drawing.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
}

void NotEqualBox(QPainter& p)
{
    Box(p, kGreen);
    p.drawLine(QPointF(4, 6), QPointF(12, 6));
    p.drawLine(QPointF(4, 10), QPointF(12, 10));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawLine(QPointF(10, 3.5), QPointF(6, 12.5));
}

void SignBox(QPainter& p, bool plus)
{
    Box(p, kRed);
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    if (plus)
        p.drawLine(QPointF(8, 4), QPointF(8, 12));
}

// Letter i in a disc; with `one` a smaller disc and the digit 1 beside it.
void IgnoreSign(QPainter& p, const QColor& color, bool one)
{
    // With `one`, the disc shrinks toward the top left, leaving the lower right corner free for
    // the digit.
    const QRectF disc = one ? QRectF(0.5, 0.5, 11, 11) : QRectF(1.5, 1.5, 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(disc);
    const qreal cx = disc.center().x();
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(cx, disc.top() + disc.height() * 0.25), 1.2, 1.2);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(cx, disc.top() + disc.height() * 0.42), QPointF(cx, disc.bottom() - 2));
    if (one) {
        p.setPen(QPen(color.darker(140), 1.5, Qt::SolidLine, Qt::FlatCap));
        // Draws the digit 1 as a vertical stroke with a short diagonal flag from its top.
        p.drawLine(QPointF(13.5, 9), QPointF(13.5, 15.5));
        p.drawLine(QPointF(13.5, 9), QPointF(11.5, 11));
    }
}

// A small letter K in the lower right corner on a light patch.
void KeyMark(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 200));
    // The light patch covers the base drawing under the K so the letter stays readable.
    p.drawRect(QRectF(9, 8, 7, 8));
    p.setPen(QPen(kKeyColor, 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10.5, 8.5), QPointF(10.5, 15.5));
    p.drawLine(QPointF(15, 8.5), QPointF(11, 12));
    p.drawLine(QPointF(11.5, 11.5), QPointF(15, 15.5));
}

void DrawBase(QPainter& p, int index, const QColor& arrow)
{
    switch (index) {
    // Within each arrow pair the odd index points down, for the expanded form; any unknown index
    // leaves the image transparent.
    case 0: case 1: Arrow(p, arrow, index == 1); break;
    case 2: case 3: Arrow(p, kGreen, index == 3); break;
    case 4: case 5: Arrow(p, kRed, index == 5); break;
    case 6: Sheet(p); break;
    case 7: NotEqualBox(p); break;
    case 8: SignBox(p, false); break;
    case 9: SignBox(p, true); break;
    case 10: IgnoreSign(p, kBlue, false); break;
    case 11: IgnoreSign(p, kGrey, false); break;
    case 12: IgnoreSign(p, kBlue, true); break;
    case 13: IgnoreSign(p, kGrey, true); break;
    default: break;
    }
}

}  // namespace

ItemImages::ItemImages(const QColor& arrow)
{
    for (int scale : {1, 2}) {
        for (int i = 0; i < kCount; ++i) {
            QImage image = Blank(scale);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // For example, index 17 draws base 3, a green down arrow, and then the K.
            const bool key = i >= 14;
            DrawBase(p, key ? i - 14 : i, arrow);
            if (key)
                KeyMark(p);
            // Painting ends before the image is stored, so the stored copy holds the finished
            // drawing.
            p.end();
            (scale == 1 ? m_images : m_denseImages)[static_cast<size_t>(i)] = image;
        }
    }
}

const QImage& ItemImages::At(int index, qreal devicePixelRatio) const
{
    // Any ratio above 1, such as 1.5, takes the 32-pixel set.
    const auto& images = devicePixelRatio > 1 ? m_denseImages : m_images;
    return images[static_cast<size_t>(index >= 0 && index < kCount ? index : 0)];
}

}  // namespace velmark
