/*
 * Draws the program icon with QPainter on a 64-unit grid scaled to each pixmap size, and gathers
 * the sizes into one QIcon.
 */
#include "ui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lindenmoor {

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 16 the scale is 0.25, so the page's corner at (10, 4) lands at (2.5, 1).
    painter.scale(size / 64.0, size / 64.0);

    // The page, with a folded corner.
    QPainterPath page;
    page.moveTo(10, 4);
    page.lineTo(42, 4);
    page.lineTo(54, 16);
    page.lineTo(54, 60);
    page.lineTo(10, 60);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x2f, 0x4f, 0x3a), 2.5));
    painter.setBrush(QColor(0xfb, 0xfa, 0xf3));
    painter.drawPath(page);
    painter.setBrush(QColor(0xd9, 0xe4, 0xd3));
    painter.drawPolygon(QPolygonF({QPointF(42, 4), QPointF(42, 16), QPointF(54, 16)}));

    // Lines of text; one of them lifted out in linden green.
    painter.setPen(QPen(QColor(0x9a, 0xa3, 0x9c), 3, Qt::SolidLine, Qt::RoundCap));
    // The gap at y 40 is where the green bar from y 36 to 44 is drawn; it stands for the lifted
    // line.
    for (int y : {24, 32, 48, 56})
        painter.drawLine(QPointF(17, y), QPointF(47, y));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0x8d, 0x4f));
    painter.drawRoundedRect(QRectF(4, 36, 56, 8), 3, 3);
    return pixmap;
}

} // namespace

QIcon applicationIcon()
{
    QIcon icon;
    // Drawing several sizes lets QIcon pick a sharp pixmap instead of scaling one.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace lindenmoor
