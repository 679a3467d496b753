/*
 * Builds and loads the program's pointing-hand mouse pointer. drawHandPicture paints a 32 by 32
 * hand from a character grid, and cursorFileBytes packs a square image into a one-image Windows
 * cursor file. loadHandCursor reads HAND-M.CUR from the program folder into a QCursor, taking the
 * hot spot from the file's header. A missing, unreadable or non-cursor file gives no cursor
 * instead of an error.
 */
#include "ui/hand_cursor.h"

#include "common/file_exists.h"
#include "common/path.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <iterator>

namespace lindenmoor {

namespace {
// Numbers are written little-endian, as cursor and bitmap files store them; put32 writes the low
// half first.
void put16(QByteArray& bytes, quint16 value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8));
}

void put32(QByteArray& bytes, quint32 value)
{
    put16(bytes, value & 0xFFFF);
    put16(bytes, value >> 16);
}

} // namespace

// A pointing hand, 32 by 32, its hot spot at the tip of the finger.
QImage drawHandPicture()
{
    static const char* const rows[] = {
        "      ..                        ",
        "     .##.                       ",
        "     .##.                       ",
        "     .##.                       ",
        "     .##.                       ",
        "     .##...                     ",
        "     .##.##...                  ",
        "     .##.##.##..                ",
        "     .##.##.##.#.               ",
        " ... .##.##.##.##.              ",
        " .##..##########.#.             ",
        " .###.############.             ",
        "  .##.############.             ",
        "  .###############.             ",
        "   .##############.             ",
        "   .#############.              ",
        "    .############.              ",
        "    .###########.               ",
        "     .##########.               ",
        "     .##########.               ",
        "     ............               ",
    };
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A '.' becomes an opaque black pixel, a '#' opaque white, and a space stays transparent; rows
    // below the grid stay transparent too.
    for (int y = 0; y < static_cast<int>(std::size(rows)); ++y)
        for (int x = 0; rows[y][x] && x < 32; ++x) {
            if (rows[y][x] == '.')
                image.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (rows[y][x] == '#')
                image.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    return image;
}

// A Windows cursor file: one 32-bit bitmap with its mask, and the hot spot.
QByteArray cursorFileBytes(const QImage& image, QPoint hotSpot)
{
    const int size = image.width();
    QByteArray bitmap;
    // This is the 40-byte bitmap header: width, a doubled height because the colour and mask rows
    // follow each other, one plane, 32 bits per pixel, no compression, then zeros for the image
    // size and the remaining fields.
    put32(bitmap, 40);
    put32(bitmap, size);
    put32(bitmap, size * 2); // colour rows, then mask rows
    put16(bitmap, 1);
    put16(bitmap, 32);
    put32(bitmap, 0);
    put32(bitmap, 0);
    for (int i = 0; i < 4; ++i)
        put32(bitmap, 0);
    // Rows go bottom up, and each pixel is stored as blue, green, red, alpha.
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            bitmap.append(static_cast<char>(qBlue(pixel)));
            bitmap.append(static_cast<char>(qGreen(pixel)));
            bitmap.append(static_cast<char>(qRed(pixel)));
            bitmap.append(static_cast<char>(qAlpha(pixel)));
        }
    // The AND mask is also bottom up, with one bit per pixel and the high bit leftmost; a bit is
    // set where the pixel is fully transparent. At size 32 each row is four bytes.
    for (int y = size - 1; y >= 0; --y)
        for (int byte = 0; byte < size / 8; ++byte) {
            unsigned char mask = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (qAlpha(image.pixel(byte * 8 + bit, y)) == 0)
                    mask |= 0x80 >> bit;
            bitmap.append(static_cast<char>(mask));
        }
    QByteArray file;
    // A 6-byte header (reserved, type 2 for a cursor, one image) and a 16-byte entry put the
    // bitmap at offset 22. For 32 by 32 the bitmap is 40 + 4096 + 128 = 4264 bytes, so the file is
    // 4286 bytes.
    put16(file, 0);
    put16(file, 2); // a cursor
    put16(file, 1);
    file.append(static_cast<char>(size));
    file.append(static_cast<char>(size));
    file.append('\0');
    file.append('\0');
    put16(file, static_cast<quint16>(hotSpot.x()));
    put16(file, static_cast<quint16>(hotSpot.y()));
    put32(file, static_cast<quint32>(bitmap.size()));
    put32(file, 22);
    return file + bitmap;
}

std::optional<QCursor> loadHandCursor(const std::string& programFolder)
{
    const std::string path = joinPath(programFolder, "HAND-M.CUR");
    if (!fileExists(path))
        return std::nullopt;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A cursor file's first entry carries the hot spot: x at byte 10, y at byte 12.
    if (bytes.size() < 14 || bytes[2] != 2 || bytes[3] != 0)
        return std::nullopt;
    auto u16 = [&](int at) {
        return static_cast<unsigned char>(bytes[at])
            | static_cast<unsigned char>(bytes[at + 1]) << 8;
    };
    // readAll left the file at its end, so it is rewound before the image reader reads it.
    file.seek(0);
    QImageReader reader(&file, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), u16(10), u16(12));
}

} // namespace lindenmoor
