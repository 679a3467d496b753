#pragma once

#include <QByteArray>
#include <QCursor>
#include <QImage>

#include <optional>
#include <string>

namespace lindenmoor {

// The hand cursor from HAND-M.CUR in the program folder, with its own hot spot; nothing when
// the file is missing or cannot be read as a cursor.
std::optional<QCursor> loadHandCursor(const std::string& programFolder);

// The program's own hand, 32 by 32, and where its finger points.
QImage drawHandPicture();
inline constexpr QPoint kHandHotSpot{6, 1};

// A Windows cursor file holding image (32-bit, with its mask) and its hot spot.
QByteArray cursorFileBytes(const QImage& image, QPoint hotSpot);

} // namespace lindenmoor
