#pragma once

class QWidget;

namespace lindenmoor {

// A window's top-left corner in twips.
struct TwipsPosition {
    double left;
    double top;
};

// Where the centring step puts a window: half the difference of the whole screen's size and
// the window's, fractions kept; negative when the window is larger than the screen.
TwipsPosition centredPosition(
    double screenWidth, double screenHeight, double windowWidth, double windowHeight);

// The centring step: places window in the middle of its whole screen (task bar included),
// left before top.
void centreOnScreen(QWidget& window);

} // namespace lindenmoor
