#pragma once

#include <QProxyStyle>

namespace lindenmoor {

// The platform's style with two changes the windows need: a focus ring that can be seen (a
// solid two-pixel frame in the highlight colour) and frames (group boxes) drawn as a line
// only, so that their inside is the window's own colour.
class LindenmoorStyle final : public QProxyStyle {
public:
    LindenmoorStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};

} // namespace lindenmoor
