/*
 * Builds and shows the start-up splash. The constructor makes the picture label, the check box and
 * a frame overlay. SplashShow sizes them around the chosen picture, shows the window centred,
 * waits through the pause callback and hides it. The check box writes the ShowAgain setting at
 * each click, and SplashShow reads that setting first, so a checked box skips the splash at later
 * starts. Sizes are in twips, turned into pixels for the splash's screen.
 */
#include "ui/splash.h"

#include "common/app_identity.h"
#include "common/file_exists.h"
#include "common/path.h"
#include "common/platform.h"
#include "ui/centring.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QThread>

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace lindenmoor {

namespace {

const SettingKey kShowAgain{std::string(identity::kSettingsApplication),
    std::string(identity::kSettingsSection), "ShowAgain"};

// At 96 logical dpi, 300 twips are 20 pixels of white under the picture, where the check box sits.
constexpr int kExtraHeight = 300; // twips of white below the picture
constexpr int kCheckLeft = 120;
constexpr int kCheckWidth = 4215;
constexpr int kCheckHeight = 375;

// The frame: four one-pixel lines in the window-text colour, 10 twips inside the right and
// bottom edges, clipped by the window.
class FrameLines final : public QWidget {
public:
    explicit FrameLines(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
        const Twips twips = Twips::forWidget(*this);
        // The right and bottom lines sit 10 twips in. At 96 dpi that is lround(0.667) = 1 pixel,
        // so the right line lands on column width - 1, the last visible one. All four lines run to
        // 10000 twips and are cut off at the widget's edge.
        const int right = width() - twips.x(10);
        const int bottom = height() - twips.y(10);
        painter.drawLine(0, 0, 0, twips.y(10000));
        painter.drawLine(0, 0, twips.x(10000), 0);
        painter.drawLine(right, 0, right, twips.y(10000));
        painter.drawLine(0, bottom, twips.x(10000), bottom);
    }
};

// Any number but zero hides the splash; text that is no number counts as zero.
bool hiddenBySetting(const std::string& value)
{
    long number = 0;
    // "abc" leaves number at 0 (shown), "-3" gives -3 (hidden), and "12x" parses as 12 (hidden).
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number != 0;
}

} // namespace

Splash::Splash(Platform& platform, std::string programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool)
    , m_platform(platform)
    , m_programFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("Splash"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Check1 = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    QFont font(QStringLiteral("Arial"), 9);
    font.setBold(true);
    Check1->setFont(font);
    connect(Check1, &QCheckBox::clicked, this, &Splash::Check1_Click);
    m_frame = new FrameLines(this);
    // Set here so SplashShow always has a pause to call. Replacing it changes only the wait, not
    // the show and hide around it.
    pause = [this](double seconds) { Pause(seconds); };
}

bool Splash::isDevelopmentEnvironment() noexcept
{
    try {
        const char* marker = std::getenv("LINDENMOOR_DEVELOPMENT");
        // An empty value counts as unset, giving the installed program's four-second pause.
        return marker && *marker;
    } catch (...) {
        // Any exception counts as development, which gives the short 0.4 second pause.
        return true;
    }
}

std::string Splash::picturePath() const
{
    // The first file in name order, so the same picture shows at every start.
    const std::filesystem::path folder
        = std::filesystem::path(std::u8string(m_programFolder.begin(), m_programFolder.end()))
        / "Splash";
    std::error_code error;
    std::string first;
    for (std::filesystem::directory_iterator it(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::u8string raw = it->path().filename().u8string();
        const std::string name(raw.begin(), raw.end());
        if (name.starts_with('.') || !it->is_regular_file(error))
            continue;
        // The comparison is bytewise on the UTF-8 names, so "B.png" sorts before "a.png".
        if (first.empty() || name < first)
            first = name;
    }
    return first.empty() ? std::string() : joinPath(joinPath(m_programFolder, "Splash"), first);
}

void Splash::SplashShow()
{
    // The default "0" means the splash shows when the setting was never written.
    if (hiddenBySetting(m_platform.readSetting(kShowAgain, "0")))
        return;
    const std::string path = picturePath();
    if (path.empty() || !fileExists(path))
        return;
    const QPixmap picture(QString::fromStdString(path));
    if (picture.isNull())
        return; // a file that is no picture: no splash, start-up goes on
    setWindowTitle(QString::fromUtf8(identity::kApplicationTitle));

    const Twips twips = Twips::forWidget(*this);
    Image1->setPixmap(picture);
    // The label is taller than the picture by the white strip. The window takes the label's size,
    // so the strip becomes the foot of the window.
    Image1->setGeometry(0, 0, picture.width(), picture.height() + twips.y(kExtraHeight));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int width = picture.width();
    const int height = Image1->height();
    setFixedSize(width, height);
    // At 96 dpi the box is lround(25) = 25 pixels high, and its bottom sits lround(1.33) = 1 pixel
    // above the window's foot.
    Check1->setGeometry(twips.x(kCheckLeft), height - twips.y(kCheckHeight) - twips.y(20),
        twips.x(kCheckWidth), twips.y(kCheckHeight));
    m_frame->setGeometry(rect());
    // The frame goes over the picture, and the check box is raised last so the lines never cover
    // it.
    m_frame->raise();
    Check1->raise();

    show();
    centreOnScreen(*this);
    pause(isDevelopmentEnvironment() ? 0.4 : 4.0);
    hide();
}

void Splash::Pause(double seconds)
{
    QElapsedTimer clock; // monotonic: a start just before midnight still waits its time
    clock.start();
    // Each pass lets events run for at most 20 ms and then sleeps 10 ms, so the wait can run over
    // by about 30 ms.
    while (clock.elapsed() < seconds * 1000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void Splash::Check1_Click()
{
    // Stored as "1" or "0", which hiddenBySetting reads back at the next start.
    m_platform.writeSetting(kShowAgain, Check1->isChecked() ? "1" : "0");
}

} // namespace lindenmoor
