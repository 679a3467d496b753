// Draws the program's own pictures into the program folder at build time: the splash picture,
// the hand cursor (a Windows cursor file, HAND-M.CUR) and the icon for the desktop's menu.
// Usage: lindenmoor-draw-pictures PROGRAM_FOLDER

#include "ui/app_icon.h"
#include "ui/hand_cursor.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Draws a 480 by 300 picture in this order: a vertical gradient, nine half-transparent leaves
// along the bottom edge, the application icon at 128 pixels, and then the title with one line of
// text to its right.
QImage drawSplash()
{
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor(0xF4, 0xF8, 0xF1));
    sky.setColorAt(1, QColor(0xD9, 0xE8, 0xD3));
    painter.fillRect(image.rect(), sky);
    // Linden leaves along the foot.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        QPainterPath leaf;
        // Leaves start every 55 pixels from x = 20, so the ninth starts at 460. Each leaf is two
        // cubic curves that leave the bottom edge and return to it.
        const double x = 20 + i * 55;
        leaf.moveTo(x, 300);
        leaf.cubicTo(x - 30, 255, x + 10, 225, x + 25, 240);
        leaf.cubicTo(x + 45, 255, x + 30, 285, x, 300);
        // The red part rises by 6 per leaf, from 0x3C to 0x6C, and every leaf has alpha 90.
        painter.setBrush(QColor(0x3C + i * 6, 0x8D, 0x4F, 90));
        painter.drawPath(leaf);
    }
    painter.drawPixmap(36, 70, lindenmoor::applicationIcon().pixmap(128, 128));
    painter.setPen(QColor(0x22, 0x3B, 0x2A));
    QFont title(QStringLiteral("Liberation Serif"), 40);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(
        QRect(180, 70, 290, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lindenmoor"));
    QFont line(QStringLiteral("Liberation Sans"), 12);
    painter.setFont(line);
    painter.drawText(QRect(182, 140, 280, 60), Qt::AlignLeft | Qt::TextWordWrap,
        QStringLiteral("The lines you need, out of all your documents at once."));
    return image;
}

// True only when the file opened and every byte was written.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace

int main(int argc, char* argv[])
{
    // A wrong argument count exits with 2, which keeps it apart from the 1 given for a failed
    // write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: lindenmoor-draw-pictures PROGRAM_FOLDER\n");
        return 2;
    }
    // The offscreen platform lets the tool paint with no display at all.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("Splash"));
    bool ok = drawSplash().save(folder.filePath(QStringLiteral("Splash/Lindenmoor.png")));
    // ok collects the result of every write. One failure makes the exit code 1, while the
    // remaining files are still written.
    ok &= write(folder.filePath(QStringLiteral("HAND-M.CUR")),
        lindenmoor::cursorFileBytes(lindenmoor::drawHandPicture(), lindenmoor::kHandHotSpot));
    ok &= lindenmoor::applicationIcon().pixmap(256, 256).save(
        folder.filePath(QStringLiteral("lindenmoor.png")));
    // The desktop's icon theme takes one picture per size.
    for (const int size : kIconSizes) {
        // For example, size 48 gives icons/48x48/lindenmoor.png.
        const QString sized = QStringLiteral("icons/%1x%1").arg(size);
        folder.mkpath(sized);
        ok &= lindenmoor::applicationIcon()
                  .pixmap(size, size)
                  .save(folder.filePath(sized + QStringLiteral("/lindenmoor.png")));
    }
    return ok ? 0 : 1;
}
