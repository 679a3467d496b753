#pragma once

#include <QFont>

namespace lindenmoor {

// The windows' own font: Arial, 9 points, bold (a metric twin stands in where Arial is missing).
inline QFont windowFont()
{
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    return font;
}

} // namespace lindenmoor
