/*
 * Draws the report window's font and small pictures in code, so no image files are needed. It
 * provides a font with CJK fallbacks and fixed-size QPainter pixmaps for the department tree, the
 * detail panel's title strip and close button, and the detail button.
 */
#include "gui/report/ReportWindowArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kestrova {

QFont designFont(const QString &family, double pointSize, bool bold)
{
    QFont font(family);
    // The designed family comes first, then its Latin name where one is known, then two widely
    // installed CJK families. Chinese text therefore still renders where neither designed font
    // exists.
    QStringList families{family};
    if (family == QStringLiteral("微软雅黑"))
        families << QStringLiteral("Microsoft YaHei");
    else if (family == QStringLiteral("宋体"))
        families << QStringLiteral("SimSun");
    families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QIcon departmentNodeIcon(int image)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Any image other than 1 draws the sub-department folder.
    if (image == 1) {
        // A building: the department as a whole.
        p.setPen(QColor(90, 60, 20));
        p.setBrush(QColor(230, 170, 60));
        // Coordinates on half pixels put the 1-pixel pen on whole pixels, so edges stay sharp
        // under antialiasing.
        p.drawRect(QRectF(3.5, 3.5, 9, 11));
        p.setBrush(QColor(255, 250, 220));
        // Three rows of two windows, at x 5 and 9 and y 5, 8 and 11, all inside the 9 by 11 body.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(5 + col * 4, 5 + row * 3, 2, 1.5));
    } else {
        // A folder-like card: a sub-department.
        p.setPen(QColor(30, 80, 140));
        p.setBrush(QColor(120, 180, 240));
        QPainterPath path;
        path.moveTo(2.5, 4.5);
        path.lineTo(6.5, 4.5);
        path.lineTo(7.5, 6);
        path.lineTo(13.5, 6);
        path.lineTo(13.5, 13.5);
        path.lineTo(2.5, 13.5);
        path.closeSubpath();
        p.drawPath(path);
    }
    return QIcon(pm);
}

QPixmap detailTitleStrip()
{
    // No transparent fill is needed here because the gradient covers every pixel.
    QPixmap pm(1365, 26);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 26);
    g.setColorAt(0, QColor(120, 160, 220));
    g.setColorAt(1, QColor(60, 100, 180));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap detailCloseIcon()
{
    QPixmap pm(31, 17);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 20, 20));
    p.setBrush(QColor(200, 60, 50));
    p.drawRoundedRect(QRectF(0.5, 0.5, 30, 16), 3, 3);
    p.setPen(QPen(Qt::white, 2));
    // Both strokes run from 11 to 20 across and 4 to 13 down, crossing at 15.5, 8.5, the centre of
    // the 31 by 17 pixmap.
    p.drawLine(QPointF(11, 4), QPointF(20, 13));
    p.drawLine(QPointF(20, 4), QPointF(11, 13));
    return pm;
}

QIcon detailButtonIcon()
{
    QPixmap pm(10, 10);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 60, 120), 1.4));
    p.setBrush(QColor(220, 235, 255));
    // The lens sits in the top-left corner, and the round-capped handle runs from its edge to the
    // bottom-right corner.
    p.drawEllipse(QRectF(0.8, 0.8, 5.6, 5.6));
    p.setPen(QPen(QColor(30, 60, 120), 2.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.8, 5.8), QPointF(9.0, 9.0));
    return QIcon(pm);
}

} // namespace kestrova
