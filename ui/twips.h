#pragma once

#include <QRect>
#include <QSize>
#include <QString>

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

// A control's place in twips: left, top, width, height.
struct Place {
    int left, top, width, height;
};

// Names control and puts it at its place.
template <class Control>
Control* place(Control* control, const char* name, Place at, const Twips& twips)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(twips.rect(at.left, at.top, at.width, at.height));
    return control;
}

} // namespace lindenmoor
