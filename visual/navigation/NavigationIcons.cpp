#include "visual/navigation/NavigationIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace velmark {

QIcon NavigationImage(int image)
{
    const bool sameLevel = image >= 11 && image <= 14;
    const int arrow = sameLevel ? image - 11 : image - 2;  // 0 next/1 prev difference, 2 next/3 prev unmatched
    if (arrow < 0 || arrow > 3)
        return {};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = arrow == 0 || arrow == 2;
    const QColor colour = arrow < 2 ? QColor(128, 0, 0) : QColor(0, 0, 160);
    QPainterPath path;
    if (down) {
        path.moveTo(3, 7);
        path.lineTo(13, 7);
        path.lineTo(8, 14);
    } else {
        path.moveTo(3, 9);
        path.lineTo(13, 9);
        path.lineTo(8, 2);
    }
    path.closeSubpath();
    p.fillPath(path, colour);
    p.fillRect(down ? QRect(6, 1, 4, 6) : QRect(6, 9, 4, 6), colour);
    if (sameLevel) {
        // A bar across: the walk stays on the level.
        p.fillRect(down ? QRect(1, 0, 14, 2) : QRect(1, 14, 14, 2), QColor(0, 128, 0));
    }
    return QIcon(pixmap);
}

}  // namespace velmark
