/*
 * Drives the two secondary extraction windows, Form2 and Form3, through Qt Test against a fake
 * platform, a fake text provider whose per-document delay can be raised, and a fake main-window
 * link that records captions and pointer resets. Each slot starts from a fresh platform and
 * workspace made by init, and cleanup destroys the windows before the workspace and platform they
 * were built on. Windows are created on first open and then reused, so reopening returns the same
 * object with its inputs intact. Tests that need to act mid-run install platform->onProcessEvents,
 * which runs whenever a window yields while waiting for a slow document, and clear it right after
 * so later clicks are not intercepted.
 */
#include "app/main_window.h"
#include "extract/form2.h"
#include "extract/form3.h"
#include "extract/main_window_link.h"
#include "extract/workspace.h"
#include "tests/support/fake_platform.h"
#include "tests/support/fake_text_provider.h"
#include "tests/support/list_entries.h"
#include "ui/run_status.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

#include <memory>

using namespace lindenmoor;

namespace {

using fixture::entries;

using Texts = std::vector<std::string>;

// Delivers a synthetic move at local point (1,1) straight to the widget, so hover handling runs
// without a real cursor or focused window; the global position is mapped from the same point so
// both coordinates agree.
void moveMouseOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The main window as the secondary windows see it: its closing flag, the results caption, its
// pointer.
struct FakeMainWindow final : MainWindowLink {
    // Returned by closing(); a test sets it to let a window really close instead of hiding.
    bool closingFlag = false;
    // Starts as the caption the windows restore once a run ends.
    std::string caption = "Results";
    QStringList captions; // every caption set, in order
    // Counts setMainPointerNormal calls; one finished run is expected to make exactly one.
    int pointerResets = 0;

    bool closing() const override { return closingFlag; }
    void setResultsCaption(const std::string& text) override
    {
        caption = text;
        captions << QString::fromStdString(text);
    }
    void setMainPointerNormal() override { ++pointerResets; }
};

const std::string kPoem = "A door just opened on a street--\r   I, lost, was passing by--\r"
                          "An instant 's width of warmth disclosed\r   And wealth, and company.\r\r"
                          "The door as sudden shut, and I,\r   I, lost, was passing by,--\r"
                          "Lost doubly, but by contrast most,\r   Enlightening misery.\r";

} // namespace

class SecondaryWindowsTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so init can build a new one per test and cleanup can destroy it after
    // everything that refers to it.
    std::unique_ptr<FakePlatform> platform;
    // Shared by every test; init resets its texts and delay, and tests then add documents or slow
    // it down.
    FakeTextProvider provider;
    std::unique_ptr<Workspace> workspace;
    FakeMainWindow main;
    // Null until the first open, then kept until cleanup.
    std::unique_ptr<Form2> between;
    std::unique_ptr<Form3> sets;

    // Builds Form2 on the first call from the current platform, workspace and fake main window,
    // then shows it modally on every call; the tests go on to drive the window after this returns.
    Form2& openBetween()
    {
        if (!between)
            between = std::make_unique<Form2>(*platform, *workspace, main, "/opt/lindenmoor");
        between->showModal();
        return *between;
    }

    Form3& openSets()
    {
        if (!sets)
            sets = std::make_unique<Form3>(*platform, *workspace, main, "/opt/lindenmoor");
        sets->showModal();
        return *sets;
    }

    // Each Add Text click consumes the next queued input answer, so answers and clicks must pair
    // one to one or later sets get the wrong text.
    void addSets(Form3& form, const Texts& texts)
    {
        for (const std::string& text : texts) {
            platform->inputAnswers.push_back(text);
            form.PushButton2->click();
        }
    }

private slots:
    void init()
    {
        platform = std::make_unique<FakePlatform>();
        provider.texts = {
            {"/rain.doc", "The rain in spain falls mainly on the plain.\r"}, {"/poem.doc", kPoem}};
        provider.delay = std::chrono::milliseconds(0);
        workspace = std::make_unique<Workspace>(provider, 2);
        // Clears the flag, caption history and reset count so per-test counts start at zero.
        main = {};
    }

    void cleanup()
    {
        // Windows go first because they hold references to the workspace and platform.
        between.reset();
        sets.reset();
        workspace.reset();
        platform.reset();
    }

    void betweenWindowHasItsLayout()
    {
        Form2& form = openBetween();
        QVERIFY(form.isVisible());
        QCOMPARE(form.windowModality(), Qt::ApplicationModal);
        QCOMPARE(form.windowTitle(), QStringLiteral("Extract Between"));
        // Sizes and positions are written in twips and converted for this widget's screen, so the
        // checks hold at any DPI.
        const Twips twips = Twips::forWidget(form);
        QCOMPARE(form.size(), twips.size(4440, 2025));
        QCOMPARE(form.Label2->text(), QStringLiteral("Start with:"));
        QCOMPARE(form.Label6->text(), QStringLiteral("End with:"));
        QCOMPARE(form.PushButton4->text(), QStringLiteral("Start Extracting"));
        QCOMPARE(form.PushButton11->text(), QStringLiteral("Help"));
        QCOMPARE(form.PushButton1->text(), QStringLiteral("Close"));
        // Skips widgets in the focus chain that take no Tab focus, so this checks that Tab from
        // Text3 lands on Text4 even with labels in between.
        QWidget* next = form.Text3->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, form.Text4);
        QCOMPARE(form.Text3->geometry(), twips.rect(1200, 120, 3120, 345));
    }

    // With start "P" and end "N", the lowercase p…n spans in "spain" and "plain" give "ai" and
    // "lai", so matching ignores case.
    void betweenRunsWithItsCaptionAndKeepsItsTexts()
    {
        workspace->documents().add("/rain.doc");
        Form2& form = openBetween();
        form.Text3->setText(QStringLiteral("P"));
        form.Text4->setText(QStringLiteral("N"));
        // Slow enough that the window lets events in while it waits for the document.
        provider.delay = std::chrono::milliseconds(80);
        QStringList captionsSeen;
        bool busy = false;
        // Runs at each yield during the slow read, sampling the main caption and whether the
        // window showed the busy pointer.
        platform->onProcessEvents = [&] {
            captionsSeen << QString::fromStdString(main.caption);
            busy |= form.pointer().value() == MousePointer::Busy;
        };
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        QCOMPARE(entries(workspace->results()), (Texts{"ai", "lai"}));
        QVERIFY(!captionsSeen.isEmpty());
        // Every caption seen while waiting is the per-document one, never the plain one.
        QVERIFY(captionsSeen.count(QStringLiteral("Results - Looking at: /rain.doc"))
            == captionsSeen.size());
        // Set exactly twice: once for the document, once to restore the plain caption.
        QCOMPARE(main.captions, (QStringList{"Results - Looking at: /rain.doc", "Results"}));
        QVERIFY(busy);
        QCOMPARE(main.caption, std::string("Results"));
        QCOMPARE(form.pointer().value(), MousePointer::Default);
        QCOMPARE(main.pointerResets, 1);
        QVERIFY(form.isVisible());
        QVERIFY(platform->messages.empty());

        // Close only hides the window, so reopening gives back the same object with both texts
        // kept.
        QTest::mouseClick(form.PushButton1, Qt::LeftButton);
        QVERIFY(!form.isVisible());
        Form2& again = openBetween();
        QCOMPARE(&again, &form);
        QCOMPARE(again.Text3->text(), QStringLiteral("P"));
        QCOMPARE(again.Text4->text(), QStringLiteral("N"));
    }

    // Two copies of one document give the same two entries, so the default mode keeps only the
    // first copy's.
    void betweenDuplicateModes()
    {
        workspace->documents().add("/rain.doc");
        workspace->documents().add("/rain.doc");
        Form2& form = openBetween();
        form.Text3->setText(QStringLiteral("p"));
        form.Text4->setText(QStringLiteral("n"));
        form.PushButton4->click();
        QCOMPARE(entries(workspace->results()), (Texts{"ai", "lai"}));
        form.PushButton4->click(); // equal to entries of any earlier run: refused
        // Still two entries after a second run over the same documents.
        QCOMPARE(workspace->results().count(), 2u);
        workspace->results().clear();
        workspace->options().showSourceFilename = true;
        form.PushButton4->click(); // entries carry their source, so none equals the bare text
        QCOMPARE(entries(workspace->results()),
            (Texts{"/rain.doc ai", "/rain.doc lai", "/rain.doc ai", "/rain.doc lai"}));
        workspace->results().clear();
        // Assigning a designated initialiser resets every other option, so showSourceFilename is
        // off again here.
        workspace->options() = {.keepDuplicates = true};
        form.PushButton4->click();
        QCOMPARE(entries(workspace->results()), (Texts{"ai", "lai", "ai", "lai"}));
    }

    // The first click has both texts empty; the second passes the text check and fails on the
    // empty document list, so texts are checked before the list.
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
        // Each window's Help must show the same text as the main-window button clicked just before
        // it, and neither text may end in a carriage return.
        Form1 window(*platform, *workspace, "/opt/lindenmoor");
        QTest::mouseClick(window.PushButton2, Qt::LeftButton);
        Form2& form = openBetween();
        form.PushButton11->click();
        QTest::mouseClick(window.PushButton18, Qt::LeftButton);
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

    void textSetsWindowHasItsLayout()
    {
        Form3& form = openSets();
        const Twips twips = Twips::forWidget(form);
        // 8040 by 3720 twips, converted like the other window's size.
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
        // Four clicks but three sets: the empty answer is dropped, while surrounding spaces are
        // kept as typed.
        platform->inputAnswers = {"i", "", " width ", "misery"};
        for (int i = 0; i < 4; ++i)
            form.PushButton2->click();
        QCOMPARE(form.textSets(), (Texts{"i", " width ", "misery"}));
        QCOMPARE(platform->inputs[0].prompt, std::string("Enter text:"));
        QCOMPARE(platform->inputs[0].title, std::string("Lindenmoor"));
        // Adding leaves nothing selected, so the next Remove Selected has no target.
        QCOMPARE(form.Combo1->currentIndex(), -1);
        form.PushButton1->click(); // nothing selected: nothing happens
        QCOMPARE(form.textSets().size(), 3u);
        // Index 1 is " width ", the entry removed next.
        form.Combo1->setCurrentIndex(1);
        form.PushButton1->click();
        QCOMPARE(form.textSets(), (Texts{"i", "misery"}));
        // Remove All empties the list in one click.
        form.PushButton5->click();
        QVERIFY(form.textSets().empty());
    }

    void textSetsRunAndHide()
    {
        workspace->documents().add("/poem.doc");
        Form3& form = openSets();
        addSets(form, {"i", "width", "misery"});
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        // With Option1 checked, each line containing any set is kept; these five are exactly the
        // poem's lines with an i in either case, since every match of "width" and "misery" also
        // holds an i.
        QCOMPARE(entries(workspace->results()),
            (Texts{"   I, lost, was passing by--", "An instant 's width of warmth disclosed",
                "The door as sudden shut, and I,", "   I, lost, was passing by,--",
                "   Enlightening misery."}));
        QVERIFY(!form.isVisible()); // a run that got past the list test hides the window
        QCOMPARE(main.caption, std::string("Results"));
        // The first caption set names the document being read; the last restores the plain
        // caption.
        QCOMPARE(main.captions.first(), QStringLiteral("Results - Looking at: /poem.doc"));

        Form3& again = openSets();
        // The sets survive hiding and reopening.
        QCOMPARE(again.textSets(), (Texts{"i", "width", "misery"}));
        again.Option2->setChecked(true);
        workspace->results().clear();
        // Kept duplicates let the count reflect every match rather than unique texts.
        workspace->options().keepDuplicates = true;
        again.PushButton4->click();
        QCOMPARE(workspace->results().count(), 4u); // each stanza twice: i and width, i and misery
        // The chosen option also survives reopening.
        QVERIFY(openSets().Option2->isChecked());
    }

    void textSetsRefusals()
    {
        Form3& form = openSets();
        form.PushButton4->click();
        // The document-list check refuses first and leaves the window open.
        QVERIFY(form.isVisible()); // no documents: the window stays
        workspace->documents().add("/poem.doc");
        form.PushButton4->click();
        // With a document present the window hides even though the empty set list then refuses the
        // run, so hiding follows the list check alone.
        QVERIFY(!form.isVisible());
        QCOMPARE(platform->plainMessages(),
            (Texts{"No files added.", "Fill out combobox text to use to extract lines."}));
        QCOMPARE(workspace->results().count(), 0u);
        // A refused run never touched the caption.
        QCOMPARE(main.caption, std::string("Results"));
    }

    void closesForRealOnlyWhenTheMainWindowCloses()
    {
        // While the main window is not closing, both Close and close() leave the window merely
        // hidden.
        Form2& between = openBetween();
        QTest::mouseClick(between.PushButton1, Qt::LeftButton);
        openSets().close();
        QVERIFY(!between.isVisible());
        main.closingFlag = true;
        between.show();
        QVERIFY(between.close()); // the closing flag lets the close go ahead
    }

    // The main window opens both, made once, and its own commands are refused while either
    // runs; closing the running window stops the run before its next document.
    void closingAWindowMidRunStopsItAndNothingRunsInside()
    {
        Form1 window(*platform, *workspace, "/opt/lindenmoor");
        provider.delay = std::chrono::milliseconds(30);
        for (int i = 0; i < 30; ++i) {
            const std::string path = "/doc" + std::to_string(i) + ".doc";
            // Each document yields two entries, "0"…"29" and "more", so a full run would give 60.
            provider.texts[path] = "<" + std::to_string(i) + "> and <more>\r";
            workspace->documents().add(path);
        }
        // This main-window button opens the between window, reachable afterwards through
        // window.form2().
        QTest::mouseClick(window.PushButton3, Qt::LeftButton);
        Form2& form = *window.form2();
        QVERIFY(form.isVisible());
        form.Text3->setText(QStringLiteral("<"));
        form.Text4->setText(QStringLiteral(">"));
        int yields = 0;
        std::size_t resultsAtClose = 0;
        platform->onProcessEvents = [&] {
            // Acts on the third yield only, well before the last of 30 slow documents.
            if (++yields != 3)
                return;
            QTest::mouseClick(form.PushButton1, Qt::LeftButton); // Close: hides, stops the run
            resultsAtClose = workspace->results().count();
            // What the user clicks meanwhile does nothing: not the main window's commands, not
            // a second run.
            window.PushButton7->click();
            window.PushButton9->click();
            form.PushButton4->click();
        };
        QTest::mouseClick(form.PushButton4, Qt::LeftButton);
        platform->onProcessEvents = nullptr;
        QVERIFY(!form.isVisible());
        QVERIFY(!workspace->busy());
        const std::size_t kept = workspace->results().count();
        // The document being read when Close came may still add its two entries.
        QVERIFY(kept >= resultsAtClose && kept <= resultsAtClose + 2); // the document being read
        // Fewer than the 60 a full run would give.
        QVERIFY(kept < 60);
        QVERIFY(platform->messages.empty()); // closed, not cancelled: nothing to say

        // The text-sets window the same way, stopped by its Cancel this time.
        workspace->results().clear();
        // This main-window button opens the text-sets window.
        QTest::mouseClick(window.PushButton17, Qt::LeftButton);
        Form3& setsForm = *window.form3();
        // "more" matches one line in every document, so a full run would give 30 entries.
        addSets(setsForm, {"more"});
        yields = 0;
        platform->onProcessEvents = [&] {
            if (++yields == 3)
                setsForm.runStatus()->CancelButton->click();
        };
        QTest::mouseClick(setsForm.PushButton4, Qt::LeftButton);
        platform->onProcessEvents = nullptr;
        const std::size_t found = workspace->results().count();
        // At least one document was read before the cancel and not all 30.
        QVERIFY(found > 0 && found < 30);
        // The message names the count reached, taken from the results kept.
        QCOMPARE(platform->plainMessages(),
            (Texts{"Stopped after " + std::to_string(found)
                + " of 30 documents. The results "
                  "found so far are kept."}));
    }

    // The narrow window shows its progress whole: the count and total, the file's name
    // shortened, the seconds; nothing cut at its edge.
    void betweenShowsItsProgressWholeWithinItsWidth()
    {
        provider.delay = std::chrono::milliseconds(30);
        // A 100-character folder name makes the full path far too wide for the status line,
        // forcing it to be shortened.
        const std::string folder = "/home/user/" + std::string(100, 'f') + "/Quarterly reports";
        for (int i = 0; i < 60; ++i) {
            const std::string path = folder + "/Quarterly Report " + std::to_string(i) + ".docx";
            provider.texts[path] = "<" + std::to_string(i) + ">\r";
            workspace->documents().add(path);
        }
        Form2& form = openBetween();
        // A heavier font than the one the window was made with, as a skin may give it.
        QFont heavier = form.font();
        heavier.setBold(true);
        heavier.setPointSizeF(heavier.pointSizeF() * 1.2);
        form.setFont(heavier);
        form.Text3->setText(QStringLiteral("<"));
        form.Text4->setText(QStringLiteral(">"));
        // True when the label's text, in its current font, is no wider than the label.
        const auto fits = [](const QLabel* label) {
            return label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
        };
        // Maps inner's origin into outer's coordinates and checks the whole inner rectangle lies
        // inside outer.
        const auto within = [](const QWidget* outer, const QWidget* inner) {
            return QRect(QPoint(0, 0), outer->size())
                .contains(QRect(inner->mapTo(outer, QPoint(0, 0)), inner->size()));
        };
        int looks = 0;
        platform->onProcessEvents = [&] {
            RunStatus* status = form.runStatus();
            // Ignores yields before the status panel is shown and filled in.
            if (status->isHidden() || status->CountText->text().isEmpty())
                return;
            ++looks;
            QVERIFY(within(&form, status));
            const QWidget* parts[]{
                status->CountText, status->ProgressBar, status->StatusText, status->CancelButton};
            for (const QWidget* part : parts)
                QVERIFY(within(status, part));
            QVERIFY(fits(status->CountText));
            QVERIFY(fits(status->StatusText));
            QVERIFY(status->CountText->text().endsWith(QStringLiteral(" of 60")));
            // Starts with the file name, so the folder part was dropped rather than clipped.
            QVERIFY(status->StatusText->text().startsWith(QStringLiteral("Quarterly Report ")));
            QVERIFY(status->StatusText->text().endsWith(QStringLiteral(" s)")));
        };
        form.PushButton4->click();
        platform->onProcessEvents = nullptr;
        QVERIFY(looks > 0);
        // All 60 documents were read despite the checks made mid-run.
        QCOMPARE(workspace->results().count(), 60u);
    }

    // Enter in either text starts extracting; Esc closes either window, as its close box does.
    void keyboardStartsAndCloses()
    {
        Form2& form = openBetween();
        // Return in Text3 and Enter in Text4 both try to start, each refused with the same
        // empty-texts message.
        QTest::keyClick(form.Text3, Qt::Key_Return);
        QTest::keyClick(form.Text4, Qt::Key_Enter);
        const std::string fillOut
            = "Fill out starting text (or character) and fill out ending text (or character).";
        QCOMPARE(platform->plainMessages(), (Texts{fillOut, fillOut}));
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isHidden());
        Form3& sets = openSets();
        QTest::keyClick(&sets, Qt::Key_Escape);
        QVERIFY(sets.isHidden());

        // While a run goes on its buttons look refused; afterwards they are back.
        workspace->documents().add("/rain.doc");
        provider.delay = std::chrono::milliseconds(80);
        Form2& again = openBetween();
        again.Text3->setText(QStringLiteral("p"));
        again.Text4->setText(QStringLiteral("n"));
        bool refusedDuringRun = false;
        platform->onProcessEvents
            = [&] { refusedDuringRun = refusedDuringRun || !again.PushButton4->isEnabled(); };
        QTest::keyClick(again.Text4, Qt::Key_Return);
        platform->onProcessEvents = nullptr;
        QVERIFY(refusedDuringRun);
        // Re-enabled once the run is over.
        QVERIFY(again.PushButton4->isEnabled());
        QCOMPARE(entries(workspace->results()), (Texts{"ai", "lai"}));
    }

    // 25 missing documents and one readable one: the readable one still gives its entries, and the
    // failures come as a single list report after the run instead of one error per document.
    void unreadableDocumentsAreReportedOnceAtTheEnd()
    {
        for (int i = 0; i < 25; ++i)
            workspace->documents().add("/missing" + std::to_string(i) + ".doc");
        workspace->documents().add("/rain.doc");
        Form2& form = openBetween();
        form.Text3->setText(QStringLiteral("p"));
        form.Text4->setText(QStringLiteral("n"));
        form.PushButton4->click();
        QCOMPARE(entries(workspace->results()), (Texts{"ai", "lai"}));
        QVERIFY(platform->errorReports().empty());
        QCOMPARE(platform->listReports.size(), 1u);
        const ListReportRequest& report = platform->listReports[0];
        QCOMPARE(report.heading, std::string("25 documents could not be read in /:"));
        QCOMPARE(report.rows.size(), 25u);
        // Rows give the bare file name, with the full path kept alongside.
        QCOMPARE(report.rows[24].name, std::string("missing24.doc"));
        QCOMPARE(report.rows[24].fullName, std::string("/missing24.doc"));
        QCOMPARE(report.rows[24].reason, std::string("The file does not exist"));
        QVERIFY(report.footer.starts_with(
            "in Moorfield11/7/2013.Word1.ReturnDocumentString at line 106\r\r"));
    }

    // Hovering a button sets the hand pointer; only some widgets put it back to the default, so
    // each check moves over the form, a frame, the text box or a label to see which reset it.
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
        // Text3 and labels leave the pointer as the last button set it.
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
        // Frame2 resets the pointer just as Frame1 does.
        QCOMPARE(sets.pointer().value(), MousePointer::Default);
        {
            // While BusyCursor lives, hovering changes nothing and the pointer stays busy; leaving
            // the scope restores the default.
            BusyCursor busy(sets.pointer());
            moveMouseOver(sets.PushButton4);
            moveMouseOver(&sets);
            QCOMPARE(sets.pointer().value(), MousePointer::Busy);
        }
        QCOMPARE(sets.pointer().value(), MousePointer::Default);
    }
};

// Creates the application the widgets need and runs every private slot, with init and cleanup
// around each.
QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
