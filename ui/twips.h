#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace lindenmoor {

// Converts layout measures in twips (1/1440 inch) to pixels at the screen's logical resolution.
class Twips {
public:
    Twips(double dotsPerInchX, double dotsPerInchY);

    // The scale of the screen that shows widget (the primary screen before it is shown).
    static Twips forWidget(const QWidget& widget);

    int x(double twips) const;
    int y(double twips) const;
    QSize size(double width, double height) const;
    QRect rect(double left, double top, double width, double height) const;

private:
    double m_dotsPerInchX;
    double m_dotsPerInchY;
};

} // namespace lindenmoor
