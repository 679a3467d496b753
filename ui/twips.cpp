/*
 * Turns twips into whole pixels from the logical dots per inch of a widget's screen: pixels =
 * round(twips × dpi / 1440), taken separately for each axis. The other layout code builds one
 * Twips per widget with forWidget and passes it around.
 */
#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace lindenmoor {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

Twips::Twips(double dotsPerInchX, double dotsPerInchY)
    : m_dotsPerInchX(dotsPerInchX)
    , m_dotsPerInchY(dotsPerInchY)
{
}

Twips Twips::forWidget(const QWidget& widget)
{
    const QScreen* screen = widget.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Twips(96.0, 96.0);
    return Twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
}

int Twips::x(double twips) const
{
    // 1440 twips at 120 dpi give 120 pixels. 7.5 twips at 96 dpi give 0.5, which lround takes away
    // from zero, to 1.
    return static_cast<int>(std::lround(twips * m_dotsPerInchX / kTwipsPerInch));
}

int Twips::y(double twips) const
{
    return static_cast<int>(std::lround(twips * m_dotsPerInchY / kTwipsPerInch));
}

QSize Twips::size(double width, double height) const
{
    return {x(width), y(height)};
}

QRect Twips::rect(double left, double top, double width, double height) const
{
    // Each part is rounded on its own, so at 96 dpi left 10 and width 10 give 1 + 1 pixels, while
    // x(20) alone is 1.
    return {x(left), y(top), x(width), y(height)};
}

} // namespace lindenmoor
