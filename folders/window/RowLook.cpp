/*
 * Draws each of the five pictures once on a transparent 16 x 16 pixmap and keeps them in a static
 * array that Cached indexes by the Picture value. RowColour and RowIcon choose a colour and a
 * picture from a row's result code, and CategoryIcon chooses a picture from a view category. Codes
 * 3, 4 and 6 share one colour, but only 6 has an icon; codes not listed get the folder picture and
 * no colour.
 */
#include "folders/window/RowLook.h"

#include <QPainter>
#include <QPainterPath>

namespace velmark {
namespace {

// The order must match the array in Cached, which is indexed by these values.
enum class Picture { Folder, Identical, Different, Missing, Errors };

QPixmap Draw(Picture picture)
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case Picture::Folder:
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 80));
        // Half-pixel offsets put the one-pixel outlines on pixel centres, so antialiasing keeps
        // them sharp.
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 6, 2));
        break;
    case Picture::Identical:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0));
        p.drawRect(QRectF(3, 5, 10, 2));
        p.drawRect(QRectF(3, 9, 10, 2));
        break;
    case Picture::Different:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 32));
        p.drawRect(QRectF(3, 5, 10, 2));
        p.drawRect(QRectF(3, 9, 10, 2));
        p.setPen(QPen(QColor(0, 128, 32), 2));
        p.drawLine(QPointF(11, 2), QPointF(5, 14));
        break;
    case Picture::Missing:
        p.setPen(QPen(QColor(128, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case Picture::Errors:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(160, 160, 0));
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 2, 7));
        p.drawRect(QRectF(7, 11, 2, 2));
        break;
    }
    return pixmap;
}

const QPixmap& Cached(Picture picture)
{
    // The array is built on the first call only (a function-local static); later calls return the
    // same pixmaps.
    static const QPixmap pictures[] = {Draw(Picture::Folder), Draw(Picture::Identical), Draw(Picture::Different),
                                       Draw(Picture::Missing), Draw(Picture::Errors)};
    return pictures[static_cast<int>(picture)];
}

}  // namespace

QColor RowColour(std::int32_t result)
{
    switch (result) {
    case 0:
        return QColor(0, 0, 0);
    case 1:
        return QColor(0, 128, 32);
    case 2:
        return QColor(0, 32, 128);
    case 3:
    case 4:
    case 6:
        return QColor(160, 160, 0);
    case 5:
        return QColor(128, 0, 0);
    default:
        // An invalid colour makes the delegate use the palette's text colour.
        return QColor();
    }
}

QPixmap RowIcon(std::int32_t result)
{
    switch (result) {
    case 0:
        return Cached(Picture::Identical);
    case 1:
        return Cached(Picture::Different);
    case 5:
        return Cached(Picture::Missing);
    case 6:
        return Cached(Picture::Errors);
    case 2:
    case 3:
    case 4:
        return QPixmap();
    default:
        // Every code not listed above, folder results among them, gets the folder picture.
        return Cached(Picture::Folder);
    }
}

QPixmap CategoryIcon(RowCategory category)
{
    switch (category) {
    case RowCategory::Folder:
        return Cached(Picture::Folder);
    case RowCategory::Identical:
        return Cached(Picture::Identical);
    case RowCategory::Different:
        return Cached(Picture::Different);
    case RowCategory::Missing:
        return Cached(Picture::Missing);
    case RowCategory::Errors:
        break;
    }
    // Errors ends here, and so does any value outside the enum.
    return Cached(Picture::Errors);
}

}  // namespace velmark
