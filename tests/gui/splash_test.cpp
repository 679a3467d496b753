/*
 * Tests the splash window against a fake platform and a temporary folder holding pictures drawn at
 * sizes given in twips. Splash picks a picture from the folder's Splash subfolder, sizes itself to
 * it with a strip for its check box, and stays visible only while its replaceable pause runs. Both
 * the show-again setting and a picture that loads must allow it before anything is shown.
 */
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"
#include "ui/splash.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <filesystem>

using namespace lindenmoor;

namespace {

// The setting the check box writes and SplashShow reads.
const std::string kShowAgain = "Quillbrook/Lindenmoor/ShowAgain";

} // namespace

class SplashTest : public QObject {
    Q_OBJECT

private:
    FakePlatform platform;
    fixture::TemporaryFolder folder;

    // A picture of width by height twips in the Splash folder.
    void addPicture(const std::string& name, int widthTwips, int heightTwips)
    {
        std::filesystem::create_directories(folder.file("Splash"));
        QWidget probe;
        const Twips twips = Twips::forWidget(probe);
        QImage picture(twips.x(widthTwips), twips.y(heightTwips), QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(QString::fromStdString(folder.file("Splash/" + name))));
    }

private slots:
    void init() { platform = FakePlatform(); }

    void showsTheFirstPictureAtItsSize()
    {
        addPicture("b.png", 100, 100);
        // Added second but chosen, so the pick goes by name order, not by creation or size.
        addPicture("a.png", 4800, 3600);
        Splash splash(platform, folder.path());
        QCOMPARE(splash.picturePath(), folder.file("Splash/a.png"));
        bool visibleWhilePausing = false;
        double pausedFor = 0;
        // Replacing pause avoids a real wait and records whether the window was visible during it.
        splash.pause = [&](double seconds) {
            visibleWhilePausing = splash.isVisible();
            pausedFor = seconds;
        };
        splash.SplashShow();
        QVERIFY(visibleWhilePausing);
        QVERIFY(!splash.isVisible());
        QCOMPARE(pausedFor, Splash::isDevelopmentEnvironment() ? 0.4 : 4.0);
        const Twips twips = Twips::forWidget(splash);
        // The window is the picture plus a 300-twip strip below it for the check box.
        QCOMPARE(splash.size(), QSize(twips.x(4800), twips.y(3600) + twips.y(300)));
        QCOMPARE(splash.Check1->geometry(),
            QRect(twips.x(120), splash.height() - twips.y(375) - twips.y(20), twips.x(4215),
                twips.y(375)));
        QCOMPARE(splash.windowTitle(), QStringLiteral("Lindenmoor"));
    }

    void isSuppressedByTheSetting()
    {
        addPicture("a.png", 1500, 1500);
        // Any non-zero integer suppresses the splash; "0" or a value that is not a number lets it
        // show.
        for (const char* value : {"1", "7", "-1"}) {
            platform.settings[kShowAgain] = value;
            Splash splash(platform, folder.path());
            bool paused = false;
            splash.pause = [&](double) { paused = true; };
            splash.SplashShow();
            QVERIFY2(!paused, value);
        }
        for (const char* value : {"0", "not a number"}) {
            platform.settings[kShowAgain] = value;
            Splash splash(platform, folder.path());
            bool paused = false;
            splash.pause = [&](double) { paused = true; };
            splash.SplashShow();
            QVERIFY2(paused, value);
        }
    }

    void needsAPictureThatLoads()
    {
        // A folder with no Splash subfolder and a picture that fails to load both end without
        // pausing.
        Splash none(platform, folder.path() + "/nowhere");
        bool paused = false;
        none.pause = [&](double) { paused = true; };
        none.SplashShow();
        std::filesystem::create_directories(folder.file("Splash"));
        fixture::writeFile(folder.file("Splash/0-broken.png"), "not a picture");
        Splash broken(platform, folder.path());
        broken.pause = [&](double) { paused = true; };
        broken.SplashShow();
        QVERIFY(!paused);
    }

    void storesTheChoiceAtEveryClick()
    {
        Splash splash(platform, folder.path());
        splash.show();
        // Clicking 5 pixels from the left edge at half height hits the box itself; each click
        // toggles and stores at once, giving "1" then "0".
        QTest::mouseClick(
            splash.Check1, Qt::LeftButton, {}, QPoint(5, splash.Check1->height() / 2));
        QCOMPARE(platform.settings[kShowAgain], std::string("1"));
        QTest::mouseClick(
            splash.Check1, Qt::LeftButton, {}, QPoint(5, splash.Check1->height() / 2));
        QCOMPARE(platform.settings[kShowAgain], std::string("0"));
    }

    void pausesOnAMonotonicClock()
    {
        Splash splash(platform, folder.path());
        QElapsedTimer clock;
        clock.start();
        // Pause is the real wait, which must last at least the requested 200 ms.
        splash.Pause(0.2);
        QVERIFY(clock.elapsed() >= 200);
    }
};

QTEST_MAIN(SplashTest)
#include "splash_test.moc"
