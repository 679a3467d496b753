/*
 * Draws widgets through the Fusion style with two primitives replaced: the focus frame becomes a
 * rounded ring in the highlight colour, and the group-box frame becomes a single mid-colour line.
 * Push buttons are first drawn by Fusion and then, when focused, get the same ring on top. Both
 * rings come from one helper, so their look is set in one place.
 */
#include "ui/lindenmoor_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace lindenmoor {

namespace {

// Insets by one pixel so that the two-pixel pen, centred on the path, stays inside option.rect;
// save and restore leave the caller's pen, brush and antialiasing as they were.
void drawFocusRing(const QStyleOption& option, QPainter& painter)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(option.palette.color(QPalette::Highlight), 2);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(option.rect).adjusted(1, 1, -1, -1), 2, 2);
    painter.restore();
}

} // namespace

LindenmoorStyle::LindenmoorStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

void LindenmoorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    // A null option or painter falls through to the base style rather than being drawn here.
    if (element == PE_FrameFocusRect && option && painter) {
        drawFocusRing(*option, *painter);
        return;
    }
    if (element == PE_FrameGroupBox && option && painter) {
        painter->save();
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset puts the one-pixel line on pixel centres, so it stays sharp and
        // inside the rectangle.
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LindenmoorStyle::drawControl(ControlElement element, const QStyleOption* option,
    QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // The base style draws a button's focus as a faint line, if at all: a ring over it.
    if (element == CE_PushButton && option && painter && (option->state & State_HasFocus)) {
        QStyleOption ring(*option);
        ring.rect = option->rect.adjusted(2, 2, -2, -2);
        drawFocusRing(ring, *painter);
    }
}

} // namespace lindenmoor
