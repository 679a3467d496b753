/*
 * Converts between UTF-8 std strings and QString where program code meets Qt widgets.
 */
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace lindenmoor {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

} // namespace lindenmoor
