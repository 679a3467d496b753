/*
 * Works out a centred window position in twips, from sizes converted at the screen's logical dots
 * per inch, then moves the window there in two steps.
 */
#include "ui/centring.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lindenmoor {

TwipsPosition centredPosition(
    double screenWidth, double screenHeight, double windowWidth, double windowHeight)
{
    // For example, a 1920-pixel screen at 96 dpi is 28800 twips and an 800-pixel window is 12000
    // twips, which gives left 8400.
    return {(screenWidth - windowWidth) / 2, (screenHeight - windowHeight) / 2};
}

void centreOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const double dpiX = screen->logicalDotsPerInchX();
    const double dpiY = screen->logicalDotsPerInchY();
    auto toTwips = [](double pixels, double dpi) { return pixels * 1440.0 / dpi; };
    const QRect whole = screen->geometry();
    const QRect frame = window.frameGeometry();
    const TwipsPosition position = centredPosition(toTwips(whole.width(), dpiX),
        toTwips(whole.height(), dpiY), toTwips(frame.width(), dpiX), toTwips(frame.height(), dpiY));
    const Twips twips(dpiX, dpiY);
    // Left is set first while keeping the old top, then top is set while keeping the new left.
    window.move(whole.x() + twips.x(position.left), window.y());
    window.move(window.x(), whole.y() + twips.y(position.top));
}

} // namespace lindenmoor
