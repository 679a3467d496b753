/*
 * Tests the main window's load sequence with fakes: a fake platform, a text provider that can
 * refuse to start, and a skin component that records each call. makeForm pins the web-visit draw
 * to a losing value so only the test that wants a visit gets one. Form_Load reports each named
 * step through onStartupStep, and showSplash can be replaced so no real splash appears; the tests
 * check that order, the skin calls made when a skin file exists, the reader warning, and the hand
 * cursor. Free helpers for centring, the draw and cursor files are checked directly.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "extract/workspace.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "ui/centring.h"
#include "ui/hand_cursor.h"
#include "ui/skin_framework.h"
#include "ui/window_pointer.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

using namespace lindenmoor;

namespace {

// A skin component that records how it is called.
class RecordingSkin final : public SkinFramework {
public:
    // Every read, write and call, in order, as text.
    QStringList calls;
    // Value returned for member 1; other members read as an empty QVariant.
    int options = 4;

    QVariant property(int member) const override
    {
        // Reads happen through a const method, so the cast lets them be recorded too.
        const_cast<RecordingSkin*>(this)->calls << QStringLiteral("read %1").arg(member);
        return member == 1 ? QVariant(options) : QVariant();
    }
    void setProperty(int member, const QVariant& value) override
    {
        calls << QStringLiteral("write %1 %2").arg(member).arg(value.toString());
    }
    void invoke(int member, const QVariantList& arguments) override
    {
        QStringList shown;
        for (const QVariant& argument : arguments)
            shown << (member == 3 ? QStringLiteral("<window>") : argument.toString());
        calls << QStringLiteral("call %1(%2)").arg(member).arg(shown.join(QStringLiteral(", ")));
    }
};

void write(const std::string& path, const QByteArray& bytes)
{
    QFile file(QString::fromStdString(path));
    // A failed QVERIFY here returns from this helper only, though the failure is still recorded
    // for the test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private:
    FakePlatform platform;
    FakeTextProvider provider;
    Workspace workspace{provider};

    std::unique_ptr<Form1> makeForm(const std::string& folder)
    {
        auto form = std::make_unique<Form1>(platform, workspace, folder);
        // 1 is not the winning draw, so loading never visits the web page unless a test sets a
        // draw itself.
        form->drawForWebVisit = [] { return 1; };
        return form;
    }

private slots:
    void init() { platform = FakePlatform(); }

    void runsItsStepsInTheirFixedOrder()
    {
        fixture::TemporaryFolder folder;
        auto form = makeForm(folder.path());
        QStringList steps;
        form->onStartupStep = [&](const char* step) { steps << QString::fromUtf8(step); };
        // Stands in for the splash so the step list shows where it would appear.
        form->showSplash = [&] { steps << QStringLiteral("(splash shown)"); };
        form->Form_Load();
        QCOMPARE(steps,
            (QStringList{"closing flag", "skin", "centring", "hand cursor", "web visit", "splash",
                "(splash shown)", "caption and icon", "document list column", "results list column",
                "reader check"}));
        QCOMPARE(form->windowTitle(), QStringLiteral("Lindenmoor"));
        QVERIFY(!form->windowIcon().isNull());
    }

    void skinsOnlyWithASkinFile()
    {
        fixture::TemporaryFolder folder;
        auto plain = makeForm(folder.path());
        auto* skin = new RecordingSkin;
        plain->SkinFramework1.reset(skin);
        plain->Form_Load();
        // Without a skin file the skin component is never touched and the window stays white.
        QVERIFY(skin->calls.isEmpty());
        QCOMPARE(plain->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(
            plain->Check14->palette().color(plain->Check14->backgroundRole()), QColor(Qt::white));

        std::filesystem::create_directory(folder.file("x"));
        write(folder.file("x/o.cjs"), "QPushButton { color: #123456; font-size: 20px; }");
        auto skinned = makeForm(folder.path());
        skin = new RecordingSkin;
        skinned->SkinFramework1.reset(skin);
        skinned->Form_Load();
        // With x/o.cjs present the file path is passed first, then options are read and written,
        // and the window is handed over last.
        QCOMPARE(skin->calls,
            (QStringList{"call 2(" + QString::fromStdString(folder.file("x/o.cjs")) + ", )",
                "read 1", "write 1 5", "write 5 true", "write 10 true", "call 3(<window>)"}));
        QVERIFY(skinned->palette().color(QPalette::Window) != QColor(Qt::white));
        QCOMPARE(skinned->Frame2->palette().color(skinned->Frame2->backgroundRole()),
            skinned->palette().color(QPalette::Window));
    }

    void appliesAStyleSheetSkin()
    {
        fixture::TemporaryFolder folder;
        std::filesystem::create_directory(folder.file("x"));
        write(folder.file("x/o.cjs"), "QPushButton { color: #123456; font-size: 20px; }");
        auto form = makeForm(folder.path());
        form->Form_Load();
        QCOMPARE(
            form->styleSheet(), QStringLiteral("QPushButton { color: #123456; font-size: 20px; }"));

        // A default skin has colours and fonts off, so those declarations are dropped and only the
        // empty rule remains.
        SkinFramework skin; // colours and fonts off: those rules are left out
        skin.invoke(2, {QString::fromStdString(folder.file("x/o.cjs")), QString()});
        QCOMPARE(skin.effectiveStyleSheet(), QStringLiteral("QPushButton {   }"));

        // A skin that is no style sheet at all does not stop start-up.
        static constexpr char kNotAStyleSheet[] = "\x00\xff{{{ not a style sheet";
        write(folder.file("x/o.cjs"), QByteArray(kNotAStyleSheet, sizeof kNotAStyleSheet - 1));
        // Bytes that are not a style sheet still let load finish and set the title.
        auto broken = makeForm(folder.path());
        broken->Form_Load();
        QCOMPARE(broken->windowTitle(), QStringLiteral("Lindenmoor"));
    }

    void centresWithFractionsKept()
    {
        // left is the difference of the first and third arguments halved: (15000 − 14899) / 2 =
        // 50.5, and top likewise (12000 − 11799) / 2 = 100.5.
        const TwipsPosition narrower = centredPosition(15000, 12000, 15000 - 101, 12000 - 201);
        QCOMPARE(narrower.left, 50.5);
        QCOMPARE(narrower.top, 100.5);
        // (1000 − 3000) / 2 = −1000, so a window larger than the screen gets a negative offset.
        QCOMPARE(centredPosition(1000, 1000, 3000, 500).left, -1000.0);
    }

    void visitsTheMakersPageOnTheWinningDrawOnly()
    {
        fixture::TemporaryFolder folder;
        for (int draw : {1, 6, 8, 100}) {
            auto form = makeForm(folder.path());
            form->drawForWebVisit = [draw] { return draw; };
            form->Form_Load();
        }
        // Losing draws, including 1 and 100, open nothing.
        QVERIFY(platform.shellTargets.empty());
        auto lucky = makeForm(folder.path());
        lucky->drawForWebVisit = [] { return kWinningDraw; };
        lucky->Form_Load();
        QCOMPARE(platform.shellTargets, std::vector<std::string>{"https://www.lindenmoor.org/"});
        for (int i = 0; i < 200; ++i) {
            // The clock-based draw always falls within 1 to 100 inclusive.
            const int draw = drawFromClock();
            QVERIFY(draw >= 1 && draw <= 100);
        }
    }

    void warnsOnlyWhenNoReaderCanStart()
    {
        fixture::TemporaryFolder folder;
        makeForm(folder.path())->Form_Load();
        QVERIFY(platform.messages.empty());
        provider.startable = false;
        // Only when the provider cannot start does load show the warning.
        makeForm(folder.path())->Form_Load();
        QCOMPARE(platform.plainMessages(),
            std::vector<std::string>{"Word is not installed on this computer. You need to have it "
                                     "installed to use this software."});
        // The provider outlives each test and init resets only the platform, so this flag must be
        // put back by hand.
        provider.startable = true;
    }

    void loadsTheHandCursorWithItsHotSpot()
    {
        fixture::TemporaryFolder folder;
        // No cursor file gives an empty result rather than a default cursor.
        QVERIFY(!loadHandCursor(folder.path()));
        // A file built from the drawn hand picture and hot spot loads back as a 32 by 32 cursor
        // with the same hot spot.
        write(folder.file("HAND-M.CUR"), cursorFileBytes(drawHandPicture(), kHandHotSpot));
        const std::optional<QCursor> hand = loadHandCursor(folder.path());
        QVERIFY(hand);
        QCOMPARE(hand->hotSpot(), kHandHotSpot);
        QCOMPARE(hand->pixmap().size(), QSize(32, 32));
        write(folder.file("HAND-M.CUR"), "not a cursor");
        // Bytes that are not a cursor also give an empty result.
        QVERIFY(!loadHandCursor(folder.path()));

        // Without a picture the hand still shows: the standard pointing hand.
        auto form = makeForm(folder.path());
        form->Form_Load();
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2),
            form->PushButton1->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(form->PushButton1, &move);
        // The pointer still becomes the hand, and the widget falls back to Qt's standard
        // pointing-hand shape.
        QCOMPARE(form->pointer().value(), MousePointer::Hand);
        QCOMPARE(form->cursor().shape(), Qt::PointingHandCursor);
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
