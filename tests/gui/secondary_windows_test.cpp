#include "app/main_window.h"
#include "extract/form2.h"
#include "extract/form3.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace lindenmoor;

namespace {

using Texts = std::vector<std::string>;

Texts entries(const ResultsList& list)
{
    Texts texts;
    for (std::size_t i = 0; i < list.count(); ++i)
        texts.emplace_back(list.text(i));
    return texts;
}

void moveMouseOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

const std::string kPoem = "A door just opened on a street--\r   I, lost, was passing by--\r"
                          "An instant 's width of warmth disclosed\r   And wealth, and company.\r\r"
                          "The door as sudden shut, and I,\r   I, lost, was passing by,--\r"
                          "Lost doubly, but by contrast most,\r   Enlightening misery.\r";

} // namespace

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakePlatform> platform;
    FakeTextProvider provider;
    std::unique_ptr<Form1> main;

    Form2& openBetween()
    {
        QTest::mouseClick(main->PushButton3, Qt::LeftButton);
        return *main->form2();
    }

    Form3& openSets()
    {
        QTest::mouseClick(main->PushButton17, Qt::LeftButton);
        return *main->form3();
    }

private slots:
    void init()
    {
        platform = std::make_unique<FakePlatform>();
        provider.texts = {
            {"/rain.doc", "The rain in spain falls mainly on the plain.\r"}, {"/poem.doc", kPoem}};
        main = std::make_unique<Form1>(*platform, provider, "/opt/lindenmoor");
        main->drawForWebVisit = [] { return 1; };
        main->Form_Load();
        main->show();
    }

    void cleanup()
    {
        main.reset();
        platform.reset();
    }

    void betweenWindowIsLaidOutAsDesigned()
    {
        Form2& form = openBetween();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        QCOMPARE(form.windowTitle(), QStringLiteral("Extract Between"));
        const Twips twips = Twips::forWidget(form);
        QCOMPARE(form.size(), twips.size(4440, 2025));
        QCOMPARE(form.Label2->text(), QStringLiteral("Start with:"));
        QCOMPARE(form.Label6->text(), QStringLiteral("End with:"));
        QCOMPARE(form.PushButton4->text(), QStringLiteral("Start Extracting"));
        QCOMPARE(form.PushButton11->text(), QStringLiteral("Help"));
        QCOMPARE(form.PushButton1->text(), QStringLiteral("Close"));
        QWidget* next = form.Text3->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, form.Text4);
        QCOMPARE(form.Text3->geometry(), twips.rect(1200, 120, 3120, 345));
    }

    void betweenRunsWithItsCaptionAndKeepsItsTexts()
    {
        main->documents().add("/rain.doc");
        Form2& form = openBetween();
        form.Text3->setText(QStringLiteral("P"));
        form.Text4->setText(QStringLiteral("N"));
        QStringList captions;
        bool busy = false;
        platform->onProcessEvents = [&] {
            captions << main->resultsCaption();
            busy |= form.pointer().value() == MousePointer::Busy;
        };
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        QCOMPARE(entries(main->results()), (Texts{"ai", "lai"}));
        QCOMPARE(captions,
            (QStringList{"Results - Looking at: /rain.doc", "Results - Looking at: /rain.doc"}));
        QVERIFY(busy);
        QCOMPARE(main->resultsCaption(), QStringLiteral("Results"));
        QCOMPARE(form.pointer().value(), MousePointer::Default);
        QCOMPARE(main->pointer().value(), MousePointer::Default);
        QVERIFY(form.isVisible());
        QVERIFY(platform->messages.empty());

        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        Form2& again = openBetween();
        QCOMPARE(&again, &form);
        QCOMPARE(again.Text3->text(), QStringLiteral("P"));
        QCOMPARE(again.Text4->text(), QStringLiteral("N"));
    }

    void betweenDuplicateModes()
    {
        main->documents().add("/rain.doc");
        main->documents().add("/rain.doc");
        Form2& form = openBetween();
        form.Text3->setText(QStringLiteral("p"));
        form.Text4->setText(QStringLiteral("n"));
        form.PushButton4->click();
        QCOMPARE(entries(main->results()), (Texts{"ai", "lai"}));
        form.PushButton4->click(); // equal to entries of any earlier run: refused
        QCOMPARE(main->results().count(), 2u);
        main->results().clear();
        main->Check14->setChecked(true);
        form.PushButton4->click(); // entries carry their source, so none equals the bare text
        QCOMPARE(entries(main->results()),
            (Texts{"/rain.doc ai", "/rain.doc lai", "/rain.doc ai", "/rain.doc lai"}));
        main->results().clear();
        main->Check14->setChecked(false);
        main->Check1->setChecked(true);
        form.PushButton4->click();
        QCOMPARE(entries(main->results()), (Texts{"ai", "lai", "ai", "lai"}));
    }

    void betweenRefusals()
    {
        Form2& form = openBetween();
        form.PushButton4->click();
        form.Text3->setText(QStringLiteral(" "));
        form.Text4->setText(QStringLiteral(" "));
        form.PushButton4->click(); // spaces count as filled in
        QCOMPARE(platform->plainMessages(),
            (Texts{"Fill out starting text (or character) and fill out ending text (or character).",
                "No files in list."}));
    }

    void helpMessages()
    {
        QTest::mouseClick(main->PushButton2, Qt::LeftButton);
        Form2& form = openBetween();
        form.PushButton11->click();
        QTest::mouseClick(main->PushButton18, Qt::LeftButton);
        Form3& sets = openSets();
        sets.PushButton11->click();
        const Texts shown = platform->plainMessages();
        QCOMPARE(shown.size(), 4u);
        QCOMPARE(shown[0], shown[1]);
        QCOMPARE(shown[2], shown[3]);
        QVERIFY(
            shown[0].starts_with("If one of the files has this for content:\r\rThe rain in spain"));
        QVERIFY(shown[2].starts_with(
            "A text set is a set of words or characters.\r\rAdd what you want"));
        QVERIFY(!shown[0].ends_with("\r") && !shown[2].ends_with("\r"));
    }

    void textSetsWindowIsLaidOutAsDesigned()
    {
        Form3& form = openSets();
        const Twips twips = Twips::forWidget(form);
        QCOMPARE(form.size(), twips.size(8040, 3720));
        QCOMPARE(form.windowTitle(), QStringLiteral("Extract Lines Containing These Text Sets"));
        QCOMPARE(form.Frame1->title(), QStringLiteral("Option"));
        QCOMPARE(form.Frame2->title(), QStringLiteral("Containing Text"));
        QVERIFY(form.Option1->isChecked());
        QVERIFY(!form.Option2->isChecked());
        QCOMPARE(form.Combo1->count(), 0);
        QVERIFY(!form.Combo1->isEditable());
        for (auto [button, caption] :
            {std::pair{form.PushButton2, "Add Text"}, {form.PushButton1, "Remove Selected Text"},
                {form.PushButton5, "Remove All"}, {form.PushButton4, "Start Extracting"},
                {form.PushButton11, "Help"}, {form.PushButton3, "Close"}})
            QCOMPARE(button->text(), QString::fromUtf8(caption));
    }

    void textSetsAreManaged()
    {
        Form3& form = openSets();
        platform->inputAnswers = {"i", "", " width ", "misery"};
        for (int i = 0; i < 4; ++i)
            form.PushButton2->click();
        QCOMPARE(form.textSets(), (Texts{"i", " width ", "misery"}));
        QCOMPARE(platform->inputs[0].prompt, std::string("Enter text:"));
        QCOMPARE(platform->inputs[0].title, std::string("Lindenmoor"));
        QCOMPARE(form.Combo1->currentIndex(), -1);
        form.PushButton1->click(); // nothing selected: nothing happens
        QCOMPARE(form.textSets().size(), 3u);
        form.Combo1->setCurrentIndex(1);
        form.PushButton1->click();
        QCOMPARE(form.textSets(), (Texts{"i", "misery"}));
        form.PushButton5->click();
        QVERIFY(form.textSets().empty());
    }

    void textSetsRunAndHide()
    {
        main->documents().add("/poem.doc");
        Form3& form = openSets();
        platform->inputAnswers = {"i", "width", "misery"};
        for (int i = 0; i < 3; ++i)
            form.PushButton2->click();
        // Each element is yielded for with the list enabled, then matched with it disabled.
        bool enabledAtEachYield = true;
        bool disabledWhileAdding = true;
        platform->onProcessEvents = [&] { enabledAtEachYield &= main->ListView2->isEnabled(); };
        QObject::connect(main->ListView2->model(), &QAbstractItemModel::rowsInserted, &form,
            [&] { disabledWhileAdding &= !main->ListView2->isEnabled(); });
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        QVERIFY(enabledAtEachYield);
        QVERIFY(main->ListView2->isEnabled());
        QCOMPARE(entries(main->results()),
            (Texts{"   I, lost, was passing by--", "An instant 's width of warmth disclosed",
                "The door as sudden shut, and I,", "   I, lost, was passing by,--",
                "   Enlightening misery."}));
        QVERIFY(!form.isVisible()); // a run that got past the list test hides the window
        QCOMPARE(main->resultsCaption(), QStringLiteral("Results"));

        Form3& again = openSets();
        QCOMPARE(again.textSets(), (Texts{"i", "width", "misery"}));
        again.Option2->setChecked(true);
        main->results().clear();
        main->Check1->setChecked(true);
        again.PushButton4->click();
        QCOMPARE(main->results().count(), 4u); // each stanza twice: i and width, i and misery
        QVERIFY(openSets().Option2->isChecked());
    }

    void textSetsRefusals()
    {
        Form3& form = openSets();
        form.PushButton4->click();
        QVERIFY(form.isVisible()); // no documents: the window stays
        main->documents().add("/poem.doc");
        form.PushButton4->click();
        QVERIFY(!form.isVisible());
        QCOMPARE(platform->plainMessages(),
            (Texts{"No files added.", "Fill out combobox text to use to extract lines."}));
        QCOMPARE(main->results().count(), 0u);
        QCOMPARE(main->resultsCaption(), QStringLiteral("Results"));
    }

    void closesForRealOnlyWhenTheMainWindowCloses()
    {
        Form2& between = openBetween();
        QTest::mouseClick(between.PushButton1, Qt::LeftButton);
        openSets().close();
        QVERIFY(!between.isVisible());
        QVERIFY(main->close());
        QVERIFY(main->closing());
        between.show();
        QVERIFY(between.close()); // the closing flag lets the close go ahead
    }

    void hoverTablesAndTheBusyLock()
    {
        Form2& between = openBetween();
        for (QPushButton* button :
            {between.PushButton1, between.PushButton4, between.PushButton11}) {
            moveMouseOver(between.Text3); // no reset there
            moveMouseOver(button);
            QCOMPARE(between.pointer().value(), MousePointer::Hand);
            moveMouseOver(&between);
            QCOMPARE(between.pointer().value(), MousePointer::Default);
        }
        moveMouseOver(between.PushButton4);
        moveMouseOver(between.Label2);
        QCOMPARE(between.pointer().value(), MousePointer::Hand); // labels do not reset

        Form3& sets = openSets();
        for (QPushButton* button : {sets.PushButton1, sets.PushButton2, sets.PushButton3,
                 sets.PushButton4, sets.PushButton5, sets.PushButton11}) {
            moveMouseOver(button);
            QCOMPARE(sets.pointer().value(), MousePointer::Hand);
            moveMouseOver(sets.Frame1);
            QCOMPARE(sets.pointer().value(), MousePointer::Default);
        }
        moveMouseOver(sets.PushButton1);
        moveMouseOver(sets.Frame2);
        QCOMPARE(sets.pointer().value(), MousePointer::Default);
        {
            BusyCursor busy(sets.pointer());
            moveMouseOver(sets.PushButton4);
            moveMouseOver(&sets);
            QCOMPARE(sets.pointer().value(), MousePointer::Busy);
        }
        QCOMPARE(sets.pointer().value(), MousePointer::Default);
    }
};

QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
