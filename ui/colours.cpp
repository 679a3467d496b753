/*
 * Paints the background of a window, and of its check boxes, option buttons, group boxes and
 * labels, with one colour; other child widgets keep their palette.
 */
#include "ui/colours.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QStyle>
#include <QWidget>

namespace lindenmoor {

namespace {

void setBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(widget.backgroundRole(), colour);
    widget.setPalette(palette);
    // Without auto-fill, a child widget does not paint its palette background, so the colour would
    // not show.
    widget.setAutoFillBackground(true);
}

void colourWindow(QWidget& window, const QColor& colour)
{
    setBackground(window, colour);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(child) || qobject_cast<QRadioButton*>(child)
            || qobject_cast<QGroupBox*>(child) || qobject_cast<QLabel*>(child))
            setBackground(*child, colour);
    }
}

} // namespace

void applyWhiteBackground(QWidget& window)
{
    colourWindow(window, Qt::white);
}

void applyButtonFaceColours(QWidget& window)
{
    // Without a style, the fallback is F0F0F0.
    colourWindow(window,
        window.style() ? window.style()->standardPalette().color(QPalette::Button)
                       : QColor(0xF0, 0xF0, 0xF0));
}

} // namespace lindenmoor
