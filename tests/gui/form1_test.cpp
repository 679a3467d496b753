/*
 * Drives the main window through Qt Test as a user would: clicks, keys, hovers, drags and menu
 * actions, then checks the document and result lists, the views over them, saved files and what
 * the window asked of the platform. Before each test, init builds a FakePlatform, a Workspace over
 * the shared NativeTextProvider and a Form1 over both; cleanup destroys them in reverse order.
 * FakePlatform queues the answers that dialogs return and records messages, reports, settings,
 * clipboard text and shell targets, so no real dialog opens. Tests that need slow, counted or
 * failing reads build their own Workspace over a FakeTextProvider and a local window on the same
 * platform. The helpers in the anonymous namespace stand in for mouse and selection input and for
 * event processing.
 */
#include "app/list_model.h"
#include "app/main_window.h"
#include "common/app_identity.h"
#include "extract/line_numbers.h"
#include "tests/support/docx_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/list_entries.h"
#include "ui/preferences_dialog.h"
#include "ui/run_status.h"
#include "ui/twips.h"
#include "ui/window_pointer.h"

#include "extract/workspace.h"
#include "tests/support/fake_text_provider.h"
#include "word/document_text_provider.h"
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QProgressBar>
#include <QUrl>
#include <fstream>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace lindenmoor;

// Registering the flag type lets QTest carry Qt::KeyboardModifiers as a column of a data table,
// which deleteKeyRemovesTheSelectedDocument_data needs.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

using fixture::entries;

// Sends a bare move with no button held straight to the widget, so its hover handling runs without
// moving the real cursor; the default point sits just inside the widget's top-left corner.
void moveMouseOver(QWidget* widget, QPoint at = {2, 2})
{
    QMouseEvent move(
        QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// As a user double-clicks: the first click selects the row, the second arrives as a double-click.
void doubleClick(QTreeView* list, int row)
{
    // The centre of the row's rectangle in viewport coordinates; the clicks go to the viewport
    // because that is the widget of a QTreeView that takes item mouse events.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Selects the whole row by the selection model alone, replacing any earlier selection; no input
// event is sent and focus does not move.
void select(QTreeView* list, int row)
{
    list->selectionModel()->select(list->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Lets the models pass appended rows on to their views.
void settle()
{
    // One pass of the event loop; tests call it after adding rows and before they read row counts
    // from a view.
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test calls init before each private slot and cleanup after it, so every test starts from a
// freshly loaded window with no documents, results or messages.
class Form1Test : public QObject {
    Q_OBJECT

private:
    // Owned here so that each test gets a fresh queue of answers and a fresh record of calls.
    std::unique_ptr<FakePlatform> platform;
    // A plain member that is never reset, so each test's workspace, and each window a test builds
    // for itself, reads through this same provider.
    NativeTextProvider provider;
    // Built over provider, which is declared before it and so outlives it.
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<Form1> form;

private slots:
    void init()
    {
        // Platform and workspace come first because the window is given references to both.
        platform = std::make_unique<FakePlatform>();
        workspace = std::make_unique<Workspace>(provider);
        form = std::make_unique<Form1>(*platform, *workspace, "/opt/lindenmoor");
        // The hook is fixed to return 1 so every test sees the same answer from it.
        form->drawForWebVisit = [] { return 1; };
        // Only this window is loaded by Form_Load; the windows that tests build for themselves are
        // not.
        form->Form_Load();
        form->show();
        // Waiting until the window is exposed gives the geometry, hover and click tests real sizes
        // and positions.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        // Reverse of creation: the window goes first because it refers to the workspace and the
        // platform.
        form.reset();
        workspace.reset();
        platform.reset();
    }

    // Checks the state straight after loading: both lists empty, their headers and widths, empty
    // boxes, unticked options, default pointer and no message shown.
    void opensEmptyWithItsColumns()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Lindenmoor"));
        QCOMPARE(form->documents().count(), 0u);
        QCOMPARE(form->results().count(), 0u);
        QCOMPARE(form->ListView1->model()->headerData(0, Qt::Horizontal),
            QVariant(QStringLiteral(" Word File(s)")));
        QCOMPARE(form->ListView2->model()->headerData(0, Qt::Horizontal),
            QVariant(QStringLiteral("Results")));
        // Twips::forWidget turns twip measures into pixels for this widget, so the 7000-twip
        // column width holds on any screen density.
        const Twips twips = Twips::forWidget(*form);
        QCOMPARE(form->ListView1->header()->sectionSize(0), twips.x(7000));
        QCOMPARE(form->ListView2->header()->sectionSize(0), twips.x(7000));
        for (QLineEdit* box : {form->Text1, form->Text2, form->Text5})
            QVERIFY(box->text().isEmpty());
        QVERIFY(!form->Check14->isChecked());
        QVERIFY(!form->Check1->isChecked());
        QCOMPARE(form->ListView2->toolTip(),
            QStringLiteral("Double-click item to remove it. Move bar to right and out of "
                           "window to reveal full names."));
        QVERIFY(!form->closing());
        QCOMPARE(form->pointer().value(), MousePointer::Default);
        // An empty record shows that loading the window showed no message box.
        QVERIFY(platform->messages.empty());
    }

    // One row per control, keyed by object name; an empty caption marks a control whose caption is
    // not compared, only its presence and placement.
    void hasEveryControlWithItsCaption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const char* const controls[][2] = {
            {"PushButton1", "Add Word File(s)"},
            {"PushButton4", "Add All Word File(s) In Folder"},
            {"PushButton16", "Clear List"},
            {"PushButton19", "Load Sample/Example Files"},
            {"PushButton14", "Remove Filenames Containing X"},
            {"PushButton15", "Remove Filenames Not Cont. X"},
            {"PushButton7", "Extract All Lines"},
            {"PushButton5", "Extract All Lines Containing This Text:"},
            {"PushButton8", "Extract All Lines Not Contain. This Text:"},
            {"PushButton11", "Help >"},
            {"PushButton12", "Extract Lines By Number:"},
            {"PushButton2", "Help >"},
            {"PushButton3", "Extract Between X and Y (Repeatedly)"},
            {"PushButton18", "Help >"},
            {"PushButton17", "Extract Lines Containing These Text Sets"},
            {"PushButton6", "Save Results As Text File"},
            {"PushButton10", "Save As Comma Delimited"},
            {"PushButton13", "Copy Results To Clipboard"},
            {"PushButton9", "Clear Results"},
            {"Frame2", "Results Option"},
            {"Check14", "Show Source Filename Next To Extracted Text"},
            {"Check1", "Keep Duplicate Results"},
            {"Text1", ""},
            {"Text2", ""},
            {"Text5", ""},
            {"ListView1", ""},
            {"ListView2", ""},
        };
        // Each object name serves both as the row's label and as the data of its first column.
        for (const auto& control : controls)
            QTest::newRow(control[0])
                << QString::fromUtf8(control[0]) << QString::fromUtf8(control[1]);
    }

    void hasEveryControlWithItsCaption()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // findChild searches the whole tree, which matters for the two check boxes: they are not
        // direct children of the window, as the count in controlsDoNotOverlap shows.
        QWidget* control = form->findChild<QWidget*>(name);
        QVERIFY(control);
        // Captions are compared only for buttons and group boxes; line edits and tree views pass
        // on presence and placement alone.
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            QCOMPARE(button->text(), caption);
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            QCOMPARE(frame->title(), caption);
        // Every control lies wholly inside its parent's client area.
        QVERIFY(control->parentWidget()->rect().contains(control->geometry()));
    }

    // Checks the window's fixed size and that no two direct children overlap, the run status area
    // excepted.
    void controlsDoNotOverlap()
    {
        const Twips twips = Twips::forWidget(*form);
        // The window measures 15960 by 6390 twips, converted for this screen.
        QCOMPARE(form->size(), twips.size(15960, 6390));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // The status area of long runs lies over the last row of buttons while a run goes on.
        controls.removeAll(static_cast<QWidget*>(form->runStatus()));
        // Nineteen buttons, three line edits, two lists and one frame make 25; the check boxes sit
        // inside the frame and are not counted.
        QCOMPARE(controls.size(), 19 + 3 + 2 + 1); // buttons, input boxes, lists, frame
        // Every ordered pair is compared, so each overlap is found twice; the failure message
        // names both controls.
        for (QWidget* a : controls)
            for (QWidget* b : controls)
                if (a != b)
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                        qPrintable(a->objectName() + " overlaps " + b->objectName()));
    }

    // Each click consumes one queued answer in order; the third, empty answer stands for a
    // cancelled dialog and adds nothing.
    void addsChosenFiles()
    {
        platform->openAnswers.push_back({"/home/u/Reports/q1.docx"});
        platform->openAnswers.push_back({"/home/u/b.doc", "/home/u/a.doc"});
        platform->openAnswers.push_back({});
        platform->openAnswers.push_back({"/root.doc", "/second.doc"});
        for (int click = 0; click < 4; ++click)
            QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        // Four dialogs opened, the cancelled one included.
        QCOMPARE(platform->openDialogs.size(), 4u);
        // Files of one choice keep the order the dialog gave them (b before a); nothing is sorted.
        QCOMPARE(entries(form->documents()),
            (std::vector<std::string>{"/home/u/Reports/q1.docx", "/home/u/b.doc", "/home/u/a.doc",
                "/root.doc", "/second.doc"}));
        // The view shows appended rows only after the event loop has run.
        settle();
        QCOMPARE(form->ListView1->model()->rowCount(), 5);
        QCOMPARE(form->ListView1->model()->index(1, 0).data().toString(),
            QStringLiteral("/home/u/b.doc"));
        QVERIFY(platform->messages.empty());
    }

    // failNext makes the next openFileNames call fail with the given text; the window turns it
    // into one error report and the next click works again.
    void reportsAFailingStepAndStaysUsable()
    {
        platform->failNext("openFileNames", "No file dialog");
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        // The report joins the failure text, a fixed location line and a closing request with the
        // exact line breaks shown.
        QCOMPARE(platform->errorReports(),
            (std::vector<std::string>{
                "No file dialog\r\nin Moorfield11/7/2013.Form1.PushButton1_Click at line 108"
                "\r\rPlease email screenshot of this message to support@lindenmoor.org"}));
        QCOMPARE(platform->messages[0].icon, MessageIcon::Warning);
        // A second click, with an answer queued, adds the file: the failed click left the command
        // usable.
        platform->openAnswers.push_back({"/a.doc"});
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(entries(form->documents()), (std::vector<std::string>{"/a.doc"}));
    }

    // Clear List on an empty list does nothing; on a full one it empties model and view without
    // asking anything.
    void clearListEmptiesItWithoutAsking()
    {
        QTest::mouseClick(form->PushButton16, Qt::LeftButton); // empty: nothing happens
        // Adding straight to the document model skips the open dialog.
        for (const char* path : {"/a.doc", "/b.doc"})
            form->documents().add(path);
        settle();
        QTest::mouseClick(form->PushButton16, Qt::LeftButton);
        QCOMPARE(form->documents().count(), 0u);
        QCOMPARE(form->ListView1->model()->rowCount(), 0);
        QVERIFY(platform->messages.empty());
    }

    // The helper's first click selects row 1, so the double-click removes "/b.doc" and leaves the
    // order of the rest unchanged.
    void doubleClickRemovesTheSelectedDocument()
    {
        for (const char* path : {"/a.doc", "/b.doc", "/c.doc"})
            form->documents().add(path);
        settle();
        doubleClick(form->ListView1, 1);
        QCOMPARE(entries(form->documents()), (std::vector<std::string>{"/a.doc", "/c.doc"}));
        QCOMPARE(form->ListView1->model()->rowCount(), 2);

        // Nothing selected: nothing removed, nothing said.
        form->ListView1->selectionModel()->clearSelection();
        // With the selection cleared, a double-click inside the viewport removes nothing and shows
        // no message.
        QTest::mouseDClick(form->ListView1->viewport(), Qt::LeftButton, {}, {2, 200});
        QCOMPARE(form->documents().count(), 2u);
        QVERIFY(platform->messages.empty());
    }

    // Four rows: Delete alone and with each single modifier must all remove the selected document.
    void deleteKeyRemovesTheSelectedDocument_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("alone") << Qt::KeyboardModifiers();
        QTest::newRow("shift") << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("alt") << Qt::KeyboardModifiers(Qt::AltModifier);
    }

    void deleteKeyRemovesTheSelectedDocument()
    {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        for (const char* path : {"/a.doc", "/b.doc", "/c.doc"})
            form->documents().add(path);
        settle();
        // The last row is selected; once it is removed no row stays selected, so the second Delete
        // must do nothing.
        select(form->ListView1, 2);
        QTest::keyClick(form->ListView1, Qt::Key_Delete, modifiers);
        QCOMPARE(entries(form->documents()), (std::vector<std::string>{"/a.doc", "/b.doc"}));
        QTest::keyClick(form->ListView1, Qt::Key_Delete, modifiers); // nothing selected now
        QCOMPARE(form->documents().count(), 2u);
    }

    // Result rows carry a check box that starts unchecked; ticking through the view's model writes
    // through to results().ticked.
    void resultsAreTickedAndRemovedByTheUser()
    {
        for (const char* text : {"one", "two", "three"})
            form->results().append(text);
        settle();
        QAbstractItemModel* model = form->ListView2->model();
        QCOMPARE(model->rowCount(), 3);
        QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // setData with CheckStateRole is how the view itself ticks a row, so this goes the same
        // way as a user's click on the box.
        QVERIFY(model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(form->results().ticked(2));

        // Removing row 0 moves the ticked "three" from index 2 to 1, and its tick goes with it.
        doubleClick(form->ListView2, 0);
        QCOMPARE(entries(form->results()), (std::vector<std::string>{"two", "three"}));
        QVERIFY(form->results().ticked(1));
    }

    // Clear Results empties model and view without asking, and leaves a header text set by a run
    // in place.
    void clearResultsEmptiesTheListAndKeepsTheHeader()
    {
        // The first click, on an empty list, must show nothing.
        QTest::mouseClick(form->PushButton9, Qt::LeftButton);
        form->results().append("x");
        // The cast relies on the results view's model being a ListModel.
        static_cast<ListModel*>(form->ListView2->model())
            ->setHeaderText("Results - Looking at: /a");
        QTest::mouseClick(form->PushButton9, Qt::LeftButton);
        QCOMPARE(form->results().count(), 0u);
        QCOMPARE(form->ListView2->model()->rowCount(), 0);
        QCOMPARE(form->ListView2->model()->headerData(0, Qt::Horizontal).toString(),
            QStringLiteral("Results - Looking at: /a"));
        QVERIFY(platform->messages.empty());
    }

    // The workspace reads both options live from the check boxes; no apply step stands between a
    // tick and its effect.
    void optionsAreReadAsTheyStand()
    {
        QCOMPARE(workspace->options().showSourceFilename, false);
        form->Check14->setChecked(true);
        QCOMPARE(workspace->options().showSourceFilename, true);
        QCOMPARE(workspace->options().keepDuplicates, false);
        form->Check1->setChecked(true);
        QCOMPARE(workspace->options().keepDuplicates, true);
    }

    // While a BusyCursor lives, hovering anything keeps the busy pointer; when it is destroyed the
    // pointer returns to default and the text boxes regain their I-beam.
    void mouseMovementNeverReplacesTheBusyCursor()
    {
        WindowPointer& pointer = form->pointer();
        {
            // Scoped so that leaving the block ends the busy state, which the checks after the
            // block rely on.
            BusyCursor busy(pointer);
            moveMouseOver(form->PushButton7);
            QCOMPARE(pointer.value(), MousePointer::Busy);
            moveMouseOver(form->ListView2->viewport());
            moveMouseOver(form.get(), {2, 2});
            QCOMPARE(pointer.value(), MousePointer::Busy);
            QCOMPARE(form->cursor().shape(), Qt::WaitCursor);
            // Over the text boxes too, which otherwise show a pointer of their own.
            QCOMPARE(form->Text1->cursor().shape(), Qt::WaitCursor);
            QCOMPARE(form->Text5->cursor().shape(), Qt::WaitCursor);
        }
        QCOMPARE(pointer.value(), MousePointer::Default);
        QCOMPARE(form->Text1->cursor().shape(), Qt::IBeamCursor);

        // With no busy state, hover sets the pointer: a button gives the hand, Text5 and Check14
        // leave it as it was, and Text1, the document list and the window background set it back
        // to default.
        moveMouseOver(form->PushButton7);
        QCOMPARE(pointer.value(), MousePointer::Hand);
        moveMouseOver(form->Text5); // no reset there: the hand stays
        QCOMPARE(pointer.value(), MousePointer::Hand);
        moveMouseOver(form->Check14);
        QCOMPARE(pointer.value(), MousePointer::Hand);
        moveMouseOver(form->Text1);
        QCOMPARE(pointer.value(), MousePointer::Default);
        moveMouseOver(form->PushButton9);
        moveMouseOver(form->ListView1->viewport());
        QCOMPARE(pointer.value(), MousePointer::Default);
        moveMouseOver(form->PushButton9);
        moveMouseOver(form.get(), {2, 2}); // the window background
        QCOMPARE(pointer.value(), MousePointer::Default);
    }

    // Builds a real .docx with a field, a hidden run, a footnote, an empty paragraph and a table,
    // plus a damaged file, and runs the three text commands over both.
    void extractsLinesFromRealDocuments()
    {
        fixture::TemporaryFolder folder;
        const std::string report = folder.file("report.docx");
        const std::string broken = folder.file("broken.docx");
        // The field's shown result (312) is read and its instruction is not; the hidden "secret"
        // run does not appear; the footnote reference leaves \x02 at the paragraph's end.
        const std::string body = fixture::paragraph("Quarterly report")
            + "<w:p><w:r><w:t xml:space=\"preserve\">Total: </w:t></w:r><w:r><w:fldChar "
              "w:fldCharType=\"begin\"/></w:r>"
              "<w:r><w:instrText>=SUM(ABOVE)</w:instrText></w:r><w:r><w:fldChar "
              "w:fldCharType=\"separate\"/></w:r>"
              "<w:r><w:t>312</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
              "<w:r><w:rPr><w:vanish/></w:rPr><w:t>secret</w:t></w:r>"
              "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
            + fixture::paragraph("") + fixture::paragraph("Straße ÉTÉ") + "<w:tbl><w:tr><w:tc>"
            + fixture::paragraph("cell one") + "</w:tc><w:tc>" + fixture::paragraph("cell two")
            + "</w:tc></w:tr></w:tbl>";
        // The footnote's text comes out as its own result after the body, with spaces on both
        // sides.
        const std::string notes
            = "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r>"
              "<w:r><w:t xml:space=\"preserve\"> Audited.</w:t></w:r></w:p></w:footnote>";
        fixture::writeFile(report, fixture::makeDocx({body, notes}));
        // The file is cut short after its first bytes, so it cannot be opened as an archive.
        fixture::writeFile(broken, "PK\x03\x04 cut short");
        form->documents().add(report);
        form->documents().add(broken);

        // One run over both files: the readable one gives five results (the empty paragraph gives
        // none, the table row gives one line of cells each followed by a space), the damaged one
        // gives one error report ending in its path, and "Done." is still shown.
        QTest::mouseClick(form->PushButton7, Qt::LeftButton);
        QCOMPARE(entries(form->results()),
            (std::vector<std::string>{"Quarterly report", "Total: 312\x02", "Straße ÉTÉ",
                "cell one cell two ", " Audited. "}));
        QCOMPARE(platform->plainMessages(), (std::vector<std::string>{"Done."}));
        QCOMPARE(platform->errorReports().size(), 1u);
        QVERIFY(platform->errorReports()[0].starts_with(
            "The document is damaged: not a readable zip archive"));
        QVERIFY(platform->errorReports()[0].ends_with("\r\n\r\nfile1:" + broken));
        QCOMPARE(form->pointer().value(), MousePointer::Default);

        form->PushButton9->click();
        form->Check14->setChecked(true);
        // The lower-case "été" matches "ÉTÉ", so matching ignores case beyond ASCII; with Check14
        // ticked each result starts with its path and ", ".
        form->Text1->setText(QStringLiteral("été"));
        QTest::mouseClick(form->PushButton5, Qt::LeftButton);
        QCOMPARE(entries(form->results()), (std::vector<std::string>{report + ", Straße ÉTÉ"}));

        form->PushButton9->click();
        form->Check14->setChecked(false);
        // "CELL" matches the table row, which the not-containing command drops; this command gives
        // two "\a" entries in its place and shows no "Done.".
        form->Text2->setText(QStringLiteral("CELL"));
        platform->messages.clear();
        QTest::mouseClick(form->PushButton8, Qt::LeftButton);
        QCOMPARE(entries(form->results()),
            (std::vector<std::string>{
                "Quarterly report", "Total: 312\x02", "Straße ÉTÉ", "\a", "\a", " Audited. "}));
        QCOMPARE(platform->plainMessages(), std::vector<std::string>{}); // no "Done." for this one
        // The view shows the same six rows once the events are processed.
        settle();
        QCOMPARE(form->ListView2->model()->rowCount(), 6);
    }

    // Seven paragraphs A to G; "1,3,4,4" picks lines in list order, and the repeated 4 gives two
    // results even though Check1 is unticked.
    void extractsLinesByNumberAndExplainsHow()
    {
        fixture::TemporaryFolder folder;
        const std::string letters = folder.file("letters.docx");
        std::string body;
        for (const char* letter : {"A", "B", "C", "D", "E", "F", "G"})
            body += fixture::paragraph(letter);
        fixture::writeFile(letters, fixture::makeDocx({body}));
        form->documents().add(letters);
        form->Text5->setText(QStringLiteral("1,3,4,4"));
        form->Check14->setChecked(true);
        QTest::mouseClick(form->PushButton12, Qt::LeftButton);
        QCOMPARE(entries(form->results()),
            (std::vector<std::string>{
                letters + ", A", letters + ", C", letters + ", D", letters + ", D"}));
        QCOMPARE(platform->plainMessages(), (std::vector<std::string>{"Done."}));
        QCOMPARE(form->pointer().value(), MousePointer::Default);

        platform->messages.clear();
        // The help button beside the box shows lineNumberHelpText as a plain message.
        QTest::mouseClick(form->PushButton11, Qt::LeftButton);
        QCOMPARE(platform->plainMessages(), (std::vector<std::string>{lineNumberHelpText()}));
    }

    // Saves the same two results as text and as comma-separated text, then copies the ticked ones,
    // and compares the exact bytes of each.
    void savesAndCopiesTheResults()
    {
        fixture::TemporaryFolder folder;
        const std::string text = folder.file("results.txt");
        const std::string comma = folder.file("results.csv");
        form->results().append("first\rline");
        form->results().append("second  ");
        form->results().setTicked(1, true);
        // The two save answers are consumed in order: the text save takes the first, the comma
        // save the second.
        platform->saveAnswers = {text, comma};
        QTest::mouseClick(form->PushButton6, Qt::LeftButton);
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QTest::mouseClick(form->PushButton13, Qt::LeftButton);
        const auto bytes = [](const std::string& path) {
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        // In the text file a lone \r in a result becomes a space, each result ends in \r\n and
        // trailing spaces stay.
        QCOMPARE(bytes(text), std::string("first line\r\nsecond  \r\n"));
        // The comma file joins results with commas, keeps the \r and adds no line end.
        QCOMPARE(bytes(comma), std::string("first\rline,second  "));
        // Only the ticked row 1 reaches the clipboard, with its trailing spaces dropped and \r\n
        // after it.
        QCOMPARE(platform->clipboard, std::string("second\r\n"));
        QVERIFY(platform->errorReports().empty());
        QCOMPARE(form->pointer().value(), MousePointer::Default);
    }

    // Enter in a text box runs the command beside it; Enter and Space press a focused button.
    void keyboardRunsTheCommands()
    {
        // With no documents, each box's Enter runs its command, which answers "No files added.";
        // three messages show that all three boxes are wired.
        for (QLineEdit* box : {form->Text1, form->Text2, form->Text5})
            QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(platform->plainMessages(),
            (std::vector<std::string>{"No files added.", "No files added.", "No files added."}));
        form->documents().add("/a.doc");
        form->PushButton16->setFocus();
        // Return on a focused button presses it, so the document list empties.
        QTest::keyClick(form->PushButton16, Qt::Key_Return); // "Clear List"
        QCOMPARE(form->documents().count(), 0u);
        form->results().append("x");
        QTest::keyClick(form->PushButton9, Qt::Key_Space); // "Clear Results"
        QCOMPARE(form->results().count(), 0u);
    }

    // A path of 300 characters keeps its file name in sight wherever it is shown.
    void longPathsAreShortenedInTheMiddle()
    {
        // A folder name of 260 characters makes the path far wider than the column.
        const std::string folder = "/" + std::string(260, 'f') + "/deeper";
        const std::string path = folder + "/Quarterly report.docx";
        QCOMPARE(form->ListView1->textElideMode(), Qt::ElideMiddle);
        form->documents().add(path);
        settle();
        const QModelIndex row = form->ListView1->model()->index(0, 0);
        // The tooltip carries the whole path, whatever the view cuts.
        QCOMPARE(row.data(Qt::ToolTipRole).toString().toStdString(), path);
        const QFontMetrics metrics(form->font());
        // RunStatus::fileText puts the file name first, then an ellipsis and the end of the
        // folder, within 300 pixels of this font.
        const QString shown = RunStatus::fileText(QString::fromStdString(path), metrics, 300);
        QVERIFY(shown.startsWith(QStringLiteral("Quarterly report.docx")));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(metrics.horizontalAdvance(shown) <= 300);
        QVERIFY(shown.endsWith(QStringLiteral("deeper")));
    }

    // The results list's menu: tick all, copy, export for spreadsheets, open the document.
    void resultsMenuActsOnTheResults()
    {
        // One document with a comma, a leading "=" and double quotes in its lines tests how
        // copying and export escape text.
        fixture::TemporaryFolder folder;
        const std::string report = folder.file("report.docx");
        fixture::writeFile(report,
            fixture::makeDocx({fixture::paragraph("Total, net") + fixture::paragraph("=SUM(A1)")
                + fixture::paragraph("ÉTÉ \"quoted\"")}));
        form->documents().add(report);
        QTest::mouseClick(form->PushButton7, Qt::LeftButton);
        settle();
        QCOMPARE(form->results().count(), 3u);

        // With nothing ticked the clipboard stays empty and a hint names the menu's Tick all.
        QTest::mouseClick(form->PushButton13, Qt::LeftButton); // nothing ticked yet
        QCOMPARE(platform->clipboard, std::string());
        QCOMPARE(platform->plainMessages().back(),
            std::string("Tick the results to copy (right-click for Tick all)."));
        QVERIFY(form->TickAllResults->isEnabled());
        form->TickAllResults->trigger();
        QTest::mouseClick(form->PushButton13, Qt::LeftButton);
        // After Tick all, every result is copied in order, each followed by \r\n, with no
        // escaping.
        QCOMPARE(platform->clipboard, std::string("Total, net\r\n=SUM(A1)\r\nÉTÉ \"quoted\"\r\n"));
        form->UntickAllResults->trigger();
        QVERIFY(!form->results().ticked(0));

        const std::string csv = folder.file("results.csv");
        platform->saveAnswers.push_back(csv);
        form->ExportResults->trigger();
        // The export starts with a fixed byte prefix and a header row; a value with a comma or
        // quote is quoted with inner quotes doubled, a leading "=" gets an apostrophe in front,
        // and the number column is the line's position in its document.
        QCOMPARE(fixture::readFile(csv),
            "\xEF\xBB\xBFpath,number,text\r\n" + report + ",1,\"Total, net\"\r\n" + report
                + ",2,'=SUM(A1)\r\n" + report + ",3,\"ÉTÉ \"\"quoted\"\"\"\r\n");
        QCOMPARE(platform->saveDialogs.back().title, std::string("Export for spreadsheets"));

        // With result row 1 selected, the open action targets its document and the folder action
        // its folder; copying the selection copies that row whether it is ticked or not.
        select(form->ListView2, 1);
        QVERIFY(form->OpenResultDocument->isEnabled());
        form->OpenResultDocument->trigger();
        form->ShowResultInFolder->trigger();
        form->CopySelectedResults->trigger();
        QCOMPARE(platform->shellTargets, (std::vector<std::string>{report, folder.path()}));
        QCOMPARE(platform->clipboard, std::string("=SUM(A1)\r\n"));

        // The document list's menu acts on its selected row: the folder target comes third in the
        // record, the document itself last, and removal empties the list.
        select(form->ListView1, 0);
        form->ShowDocumentInFolder->trigger();
        form->OpenDocument->trigger();
        QCOMPARE(platform->shellTargets.back(), report);
        QCOMPARE(platform->shellTargets[2], folder.path());
        form->RemoveDocument->trigger();
        QCOMPARE(form->documents().count(), 0u);
        QVERIFY(platform->errorReports().empty());
    }

    // The keyboard reaches each list's menu with Shift+F10 as with the Menu key; a result's
    // paragraph marks and line breaks show as marks in its row and stay in its text; the
    // window, its size fixed, offers no maximise button.
    void listsOpenTheirMenusByKeyboardAndShowEveryMark()
    {
        // For each list, a zero-delay timer queued before the key press fires inside the menu's
        // own event loop, records the first action's text and closes the menu.
        for (QTreeView* list : {form->ListView1, form->ListView2}) {
            QString firstCommand;
            QTimer::singleShot(0, [&firstCommand] {
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    firstCommand = menu->actions().front()->text();
                    menu->close();
                }
            });
            list->setFocus();
            QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
            // Had no menu opened, this pass still runs the timer so it fires inside this test;
            // firstCommand then stays empty and the comparison fails.
            QCoreApplication::processEvents(); // the look above, had no menu opened
            QCOMPARE(firstCommand,
                list == form->ListView1 ? QStringLiteral("Open") : QStringLiteral("Tick all"));
        }

        // In the view, \r and \r\n each show as a pilcrow, \v as a return arrow and a trailing \n
        // as a pilcrow; the stored text keeps its raw characters.
        form->results().append("ort\rSectio");
        form->results().append("one\r\ntwo\vthree\n");
        settle();
        const QAbstractItemModel* rows = form->ListView2->model();
        QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("ort\u00B6Sectio"));
        QCOMPARE(
            rows->index(1, 0).data().toString(), QStringLiteral("one\u00B6two\u21B5three\u00B6"));
        QCOMPARE(form->results().text(0), std::string_view("ort\rSectio"));

        // The window flags offer minimise and close but no maximise, as befits a window of fixed
        // size.
        QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    }

    // Each dialog starts in the folder last used with it, remembered in the settings store.
    void dialogsStartWhereTheyWereLastUsed()
    {
        // The first open dialog starts with no folder; choosing files stores the first file's
        // folder in the settings, and the next dialog starts there.
        platform->openAnswers = {{"/letters/2026/a.doc", "/letters/2026/b.doc"}, {}};
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QTest::mouseClick(form->PushButton1, Qt::LeftButton);
        QCOMPARE(platform->openDialogs[0].startFolder, std::string());
        QCOMPARE(platform->openDialogs[1].startFolder, std::string("/letters/2026"));
        QCOMPARE(platform->settings["Quillbrook/Lindenmoor/AddFilesFolder"],
            std::string("/letters/2026"));

        fixture::TemporaryFolder scanned;
        // Each folder click takes one input answer and one folder answer; the second dialog starts
        // in the folder the first returned, and its empty answer cancels the scan.
        platform->inputAnswers = {"doc", "doc"};
        platform->folderAnswers = {scanned.path(), ""};
        QTest::mouseClick(form->PushButton4, Qt::LeftButton);
        QTest::mouseClick(form->PushButton4, Qt::LeftButton);
        QCOMPARE(platform->folderStarts, (std::vector<std::string>{"", scanned.path()}));

        form->results().append("x");
        // The text save writes to the scanned folder; the comma save's dialog then starts there,
        // so the two kinds of save share one remembered folder, and its empty answer cancels.
        platform->saveAnswers = {scanned.file("out.txt"), ""};
        QTest::mouseClick(form->PushButton6, Qt::LeftButton);
        QTest::mouseClick(form->PushButton10, Qt::LeftButton);
        QCOMPARE(platform->saveDialogs[1].startFolder, scanned.path());
    }

    // The document list's drag handling rejects plain text and web links and accepts local paths;
    // dropping a file and its folder adds the file, then the folder's files.
    void documentListTakesDroppedFilesButNotText()
    {
        fixture::TemporaryFolder folder;
        const std::string file = folder.file("dropped.pdf");
        fixture::writeFile(file, "x");
        fixture::writeFile(folder.file("inner.doc"), "x");
        QWidget* target = form->ListView1->viewport();
        const QPoint at = target->rect().center();

        QMimeData text;
        text.setText(QStringLiteral("just text"));
        // The drag-enter events are sent straight to the viewport; isAccepted after the send tells
        // whether the list would take the drop.
        QDragEnterEvent textDrag(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &textDrag);
        QVERIFY(!textDrag.isAccepted());
        QMimeData link;
        link.setUrls({QUrl(QStringLiteral("https://example.org/report.docx"))});
        QDragEnterEvent linkDrag(at, Qt::CopyAction, &link, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &linkDrag);
        QVERIFY(!linkDrag.isAccepted());

        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file)),
            QUrl::fromLocalFile(QString::fromStdString(folder.path()))});
        QDragEnterEvent fileDrag(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &fileDrag);
        QVERIFY(fileDrag.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The dropped file appears twice, once as itself and once from its folder, so drops do not
        // remove duplicates; files of any extension are taken.
        QCOMPARE(entries(form->documents()),
            (std::vector<std::string>{file, folder.file("dropped.pdf"), folder.file("inner.doc")}));
    }

    // A local window reads 40 documents through a reader that waits 40 ms each, so the run yields
    // to events; a hook on each yield checks the progress bar, tries other commands, then cancels.
    void longRunsShowProgressRefuseOtherCommandsAndCancel()
    {
        FakeTextProvider slowReader;
        slowReader.delay = std::chrono::milliseconds(40);
        Workspace slowWorkspace(slowReader);
        Form1 window(*platform, slowWorkspace, "/opt/lindenmoor");
        // The local pointer hides the member window, which still exists; both windows share the
        // same platform.
        Form1* form = &window;
        for (int i = 0; i < 40; ++i) {
            const std::string path = "/doc" + std::to_string(i) + ".docx";
            slowReader.texts[path] = "text of " + std::to_string(i) + "\r";
            form->documents().add(path);
        }
        bool sawProgress = false;
        bool refusedCleanly = false;
        // Runs at each yield of the window's run; it does nothing until the run status area is
        // shown.
        platform->onProcessEvents = [&] {
            if (form->runStatus()->isHidden())
                return;
            // A maximum of 40 means one progress step per document.
            sawProgress = sawProgress || form->runStatus()->ProgressBar->maximum() == 40;
            // Another command clicked during the run does nothing, and looks as refused.
            const std::size_t before = form->results().count();
            // Clicks during a run must change nothing: result count unchanged, the run still
            // going, other buttons disabled and only Cancel enabled.
            form->PushButton7->click();
            form->PushButton9->click();
            refusedCleanly = form->results().count() == before && form->commandRunning()
                && !form->PushButton9->isEnabled() && !form->PushButton1->isEnabled()
                && form->runStatus()->CancelButton->isEnabled();
            form->runStatus()->CancelButton->click();
        };
        QTest::mouseClick(form->PushButton7, Qt::LeftButton);
        // The hook is cleared before the checks so later platform calls do not click or cancel.
        platform->onProcessEvents = nullptr;
        QVERIFY(sawProgress);
        QVERIFY(refusedCleanly);
        QVERIFY(!form->commandRunning());
        QVERIFY(form->runStatus()->isHidden());
        QVERIFY(form->PushButton9->isEnabled() && form->PushButton7->isEnabled());
        const std::size_t kept = form->results().count();
        // Cancelling at the first yield with the status shown leaves some but not all documents
        // read, and the results found are kept in document order.
        QVERIFY(kept > 0 && kept < 40);
        QCOMPARE(entries(form->results()).front(), std::string("text of 0"));
        QCOMPARE(platform->plainMessages(),
            (std::vector<std::string>{"Stopped after " + std::to_string(kept)
                + " of 40 documents. The results found so far are kept."}));
        QCOMPARE(form->pointer().value(), MousePointer::Default);
    }

    // As runs add results the newest stays in view, during the run and after it, unless the
    // user scrolled away from the end; back at the end, the list follows again.
    void resultsFollowTheNewestUnlessScrolledAway()
    {
        // 24 documents of 10 lines give 240 results per run; results are not cleared between runs,
        // so three runs give 720.
        FakeTextProvider reader;
        reader.delay = std::chrono::milliseconds(35); // a yield or more per document
        Workspace slowWorkspace(reader);
        Form1 window(*platform, slowWorkspace, "/opt/lindenmoor");
        window.show();
        // The window must be shown for scroll bar ranges and row rectangles to be real.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 24; ++i) {
            const std::string path = "/doc" + std::to_string(i) + ".docx";
            std::string text;
            for (int line = 0; line < 10; ++line)
                text += "line " + std::to_string(line) + " of " + std::to_string(i) + "\r";
            reader.texts[path] = text;
            slowWorkspace.documents().add(path);
        }
        QTreeView* list = window.ListView2;
        QScrollBar* bar = list->verticalScrollBar();
        // True only when the last row's whole rectangle lies inside the viewport; an empty list
        // counts as not shown.
        const auto lastRowShown = [list] {
            const int rows = list->model()->rowCount();
            return rows > 0
                && list->viewport()->rect().contains(
                    list->visualRect(list->model()->index(rows - 1, 0)));
        };
        int yieldsPastAScreen = 0;
        int yieldsAtTheEnd = 0;
        // Two passes let the view lay out the rows appended so far; yields are counted only once
        // the list needs a scroll bar.
        platform->onProcessEvents = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            if (bar->maximum() == 0)
                return;
            ++yieldsPastAScreen;
            yieldsAtTheEnd += lastRowShown() ? 1 : 0;
        };
        const auto run = [&] {
            QTest::mouseClick(window.PushButton7, Qt::LeftButton);
            // Two passes after the run let the last rows reach the view before checking.
            settle();
            settle();
        };
        run();
        QCOMPARE(window.results().count(), 240u);
        QVERIFY(lastRowShown());
        QVERIFY(yieldsPastAScreen > 0);
        // Every counted yield had the newest row in view, so the list followed throughout the run.
        QCOMPARE(yieldsAtTheEnd, yieldsPastAScreen);

        // Scrolled to the top, the list must stay there through a whole run.
        bar->setValue(0); // the user looks at the first results
        run();
        QCOMPARE(bar->value(), 0);
        QVERIFY(!lastRowShown());

        // Scrolled back to the bottom, the next run follows the newest rows again.
        bar->setValue(bar->maximum()); // and back at the end
        run();
        QCOMPARE(window.results().count(), 720u);
        QVERIFY(lastRowShown());
        platform->onProcessEvents = nullptr;
    }

    // Documents that cannot be read are gathered while the run goes on and reported once, at
    // its end, in one report that names each; the run can be stopped meanwhile.
    void unreadableDocumentsAreReportedOnceAtTheEnd()
    {
        // Fifty documents that the fake reader has no text for fail with "The file does not
        // exist"; the one with text gives one result.
        FakeTextProvider reader;
        reader.delay = std::chrono::milliseconds(2);
        Workspace documents(reader, 2);
        Form1 window(*platform, documents, "/opt/lindenmoor");
        for (int i = 0; i < 50; ++i)
            documents.documents().add("/missing" + std::to_string(i) + ".docx");
        reader.texts["/found.docx"] = "found\r";
        documents.documents().add("/found.docx");
        QTest::mouseClick(window.PushButton7, Qt::LeftButton);
        QCOMPARE(entries(documents.results()), (std::vector<std::string>{"found"}));
        // Said once: how many and in which folder; then each, within it, with its reason.
        QVERIFY(platform->errorReports().empty());
        // All fifty failures become one list report: a heading with their count and shared folder,
        // one row per file named without its folder, and a footer with the location and the
        // closing request; no single error reports.
        QCOMPARE(platform->listReports.size(), 1u);
        const ListReportRequest& report = platform->listReports[0];
        QCOMPARE(report.title, std::string("Application Error"));
        QCOMPARE(report.heading, std::string("50 documents could not be read in /:"));
        QCOMPARE(report.rows.size(), 50u);
        QCOMPARE(report.rows[49].name, std::string("missing49.docx"));
        QCOMPARE(report.rows[49].reason, std::string("The file does not exist"));
        QCOMPARE(report.footer,
            std::string("in Moorfield11/7/2013.Word1.ReturnDocumentString at line 106\r\r"
                        "Please email screenshot of this message to support@lindenmoor.org"));
        QCOMPARE(platform->plainMessages(), (std::vector<std::string>{"Done."}));

        // One document: the reader's own report, with its path after it.
        platform->messages.clear();
        // With one document, through the line-number command, the failure comes as an ordinary
        // error report with a blank line and "file1:" and the path after it.
        documents.documents().clear();
        documents.documents().add("/missing.docx");
        window.Text5->setText(QStringLiteral("1"));
        QTest::mouseClick(window.PushButton12, Qt::LeftButton);
        QCOMPARE(platform->errorReports(),
            (std::vector<std::string>{"The file does not exist\r\nin "
                                      "Moorfield11/7/2013.Form1.PushButton12_Click at line 120\r\r"
                                      "Please email screenshot of this message to "
                                      "support@lindenmoor.org\r\n\r\nfile1:/missing.docx"}));
    }

    // A line-number list with an element that is no line number is one report, before any
    // document is read.
    void aBadLineNumberListIsReportedOnceAndNothingIsRead()
    {
        // The reader counts reads in an atomic, which shows whether any document was opened.
        FakeTextProvider reader;
        Workspace documents(reader, 1);
        Form1 window(*platform, documents, "/opt/lindenmoor");
        for (int i = 0; i < 3; ++i) {
            reader.lines["/d" + std::to_string(i)] = "A\nB\n";
            documents.documents().add("/d" + std::to_string(i));
        }
        // "x" is rejected while the list is parsed, so no document is read and one error report
        // names it.
        window.Text5->setText(QStringLiteral("1,x,2"));
        QTest::mouseClick(window.PushButton12, Qt::LeftButton);
        QCOMPARE(reader.reads.load(), 0);
        QCOMPARE(documents.results().count(), 0u);
        QCOMPARE(platform->errorReports(),
            (std::vector<std::string>{"Type mismatch: \"x\" is not a line number\r\nin "
                                      "Moorfield11/7/2013.Form1.PushButton12_Click at line 128\r\r"
                                      "Please email screenshot of this message to "
                                      "support@lindenmoor.org"}));
        QVERIFY(platform->plainMessages().empty()); // no "Done.": nothing was run

        // A word processor in the way, and the answer No: nothing is read either.
        reader.running = true;
        platform->messages.clear();
        platform->questionAnswers = {MessageAnswer::No};
        window.Text5->setText(QStringLiteral("1"));
        QTest::mouseClick(window.PushButton12, Qt::LeftButton);
        QCOMPARE(reader.reads.load(), 0);
        QCOMPARE(platform->messages.size(), 1u);
        QCOMPARE(platform->messages[0].buttons, MessageButtons::YesNo);
    }

    // Every note of Preferences shows whole: a window sized for its widgets' first height
    // cut the wrapped ones to a line.
    void preferencesNotesShowWhole()
    {
        // Default preferences and no parent; shown so the layout gives each label its real size.
        PreferencesDialog dialog(SearchPreferences{}, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        QVERIFY(labels.size() >= 4);
        // Each word-wrapped label must be at least as tall as its text needs at its width; the
        // failure message gives its text.
        for (const QLabel* label : labels)
            if (label->wordWrap())
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                    qPrintable(label->text()));
    }

    // Each of the four line commands answers an empty document list with the same message and adds
    // no results.
    void lineCommandsNeedDocuments()
    {
        for (QPushButton* button :
            {form->PushButton7, form->PushButton5, form->PushButton8, form->PushButton12})
            QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(platform->plainMessages(),
            (std::vector<std::string>{
                "No files added.", "No files added.", "No files added.", "No files added."}));
        QCOMPARE(form->results().count(), 0u);
    }

    void preferencesChangeWhatRunsReadAndAreKept()
    {
        fixture::TemporaryFolder folder;
        const std::string memo = folder.file("memo.docx");
        // A memo with an upper-case reference, a comment reference with a lower-case one, and an
        // internal hyperlink with the anchor x.
        fixture::Docx docx{fixture::paragraph("Ref AB-1234")
            + "<w:p><w:r><w:t>see note</w:t></w:r><w:r><w:commentReference "
              "w:id=\"1\"/></w:r></w:p><w:p><w:hyperlink w:anchor=\"x\"><w:r><w:t>jump</w:t>"
              "</w:r></w:hyperlink></w:p>"};
        docx.comments = "<w:comment w:id=\"1\">" + fixture::paragraph("ask ab-99") + "</w:comment>";
        fixture::writeFile(memo, fixture::makeDocx(docx));
        form->documents().add(memo);
        QCOMPARE(form->Frame2->title(), QStringLiteral("Results Option"));

        // Ctrl+Comma opens the dialog; comments, expressions and case are ticked and taken.
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<PreferencesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->PartBoxes[4]->setChecked(true); // comments
            dialog->RegularExpressions->setChecked(true);
            dialog->CaseSensitive->setChecked(true);
            dialog->accept();
        });
        QTest::keyClick(form.get(), Qt::Key_Comma, Qt::ControlModifier);
        // After acceptance the frame title summarises the active choices after a dash, and each is
        // stored in the settings as "1" or "0".
        QCOMPARE(form->Frame2->title(),
            QString::fromUtf8(
                "Results Option \u2014 also comments; regular expressions, case matched"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/ReadComments"], std::string("1"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/RegularExpressions"], std::string("1"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/CaseSensitive"], std::string("1"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/WholeWords"], std::string("0"));

        // With case matched, the expression matches only the comment's "ab-99", not the body's
        // "AB-1234".
        form->Text1->setText(QStringLiteral("ab-\\d+$"));
        QTest::mouseClick(form->PushButton5, Qt::LeftButton);
        QCOMPARE(entries(form->results()), (std::vector<std::string>{"ask ab-99"}));
        form->PushButton9->click();
        // The dialog opens with the stored choices; case matching off lets both references match,
        // and link targets add the anchor after the link text as "jump <#x>".
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<PreferencesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog && dialog->CaseSensitive->isChecked());
            QVERIFY(!dialog->LinkTargets->isChecked());
            dialog->CaseSensitive->setChecked(false);
            dialog->LinkTargets->setChecked(true);
            dialog->ListLabels->setChecked(true);
            // The tracked-changes list starts at index 0; index 2 is stored as "marked".
            QCOMPARE(dialog->TrackedChanges->currentIndex(), 0);
            dialog->TrackedChanges->setCurrentIndex(2);
            dialog->accept();
        });
        form->EditPreferences->trigger();
        QTest::mouseClick(form->PushButton5, Qt::LeftButton);
        QCOMPARE(entries(form->results()), (std::vector<std::string>{"Ref AB-1234", "ask ab-99"}));
        QCOMPARE(form->Frame2->title(),
            QString::fromUtf8(
                "Results Option \u2014 also comments; list labels, link targets, changes marked; "
                "regular expressions"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/LinkTargets"], std::string("1"));
        QCOMPARE(
            platform->settings["Quillbrook/Preferences/TrackedChanges"], std::string("marked"));
        QCOMPARE(platform->settings["Quillbrook/Preferences/ListLabels"], std::string("1"));
        form->PushButton9->click();
        form->Text1->setText(QStringLiteral("jump"));
        QTest::mouseClick(form->PushButton5, Qt::LeftButton);
        QCOMPARE(entries(form->results()), (std::vector<std::string>{"jump <#x>"}));

        // An expression that is not valid is refused before any reading.
        form->PushButton9->click();
        platform->messages.clear();
        // An unbalanced parenthesis makes the expression invalid: one message, no results.
        form->Text1->setText(QStringLiteral("ab-(\\d+"));
        QTest::mouseClick(form->PushButton5, Qt::LeftButton);
        QCOMPARE(form->results().count(), 0u);
        QCOMPARE(platform->plainMessages().size(), 1u);
        QVERIFY(platform->plainMessages()[0].find("is not valid") != std::string::npos);

        // Cancel leaves everything as it was; a new window takes the stored preferences.
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<PreferencesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->RegularExpressions->isChecked());
            dialog->RegularExpressions->setChecked(false);
            dialog->reject();
        });
        form->EditPreferences->trigger();
        QVERIFY(workspace->matching().regularExpressions);
        Workspace other(provider);
        Form1 again(*platform, other, "/opt/lindenmoor");
        QCOMPARE(other.textParts(),
            TextParts()
                .with(TextPart::Comments)
                .with(TextPart::LinkTargets)
                .with(TextPart::ListLabels)
                .withChangeView(ChangeView::Marked));
        QCOMPARE(again.Frame2->title(), form->Frame2->title());
    }

    void aTextEncodingChosenReadsPlainTextInIt()
    {
        fixture::TemporaryFolder folder;
        const std::string note = folder.file("note.txt");
        // Only choosing the encoding in Preferences makes these bytes read as the expected text.
        fixture::writeFile(note, "\xE4\xE0\r\n"); // "да" in Windows-1251: too short to tell
        form->documents().add(note);
        QTimer::singleShot(0, [] {
            auto* dialog = dynamic_cast<PreferencesDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The encoding list starts at Automatic; the choice is found by its item data, stored
            // in the settings and shown in the frame title.
            QCOMPARE(dialog->TextEncoding->currentText(), QStringLiteral("Automatic"));
            dialog->TextEncoding->setCurrentIndex(
                dialog->TextEncoding->findData(QStringLiteral("windows-1251")));
            dialog->accept();
        });
        form->EditPreferences->trigger();
        QCOMPARE(
            form->Frame2->title(), QString::fromUtf8("Results Option \u2014 text in windows-1251"));
        QCOMPARE(
            platform->settings["Quillbrook/Preferences/TextEncoding"], std::string("windows-1251"));
        QTest::mouseClick(form->PushButton7, Qt::LeftButton);
        // The plain-text file is read in the chosen encoding, and its line end does not appear in
        // the result.
        QCOMPARE(entries(form->results()), (std::vector<std::string>{"да"}));

        // A name stored by some other build that this one does not know reads as Automatic.
        platform->settings["Quillbrook/Preferences/TextEncoding"] = "no-such-encoding";
        Workspace other(provider);
        Form1 again(*platform, other, "/opt/lindenmoor");
        // An encoding name that is not known leaves the new workspace's encoding empty.
        QCOMPARE(other.textEncoding(), std::string());
    }

    // F1 shows exactly one message box, titled About, whose text starts with the name and version
    // and names the licence and each library.
    void f1ShowsTheVersionLicenceAndLibraries()
    {
        QTest::keyClick(form.get(), Qt::Key_F1);
        QCOMPARE(platform->messages.size(), 1u);
        const MessageBoxRequest& about = platform->messages[0];
        QCOMPARE(about.title, std::string("About Lindenmoor"));
        QVERIFY(about.text.starts_with("Lindenmoor " + std::string(identity::kVersion) + "\n"));
        for (const char* named : {"MIT License", "Qt ", "libzip ", "ICU ", "HarfBuzz ", "libxml2 "})
            QVERIFY2(about.text.find(named) != std::string::npos, named);
    }

    // Closing returns true, sets the closing flag and makes exactly two event passes before ending
    // the program; the record is cleared first to drop the calls made while opening.
    void closingSetsTheFlagAndEndsTheProgram()
    {
        platform->calls.clear(); // those of opening the window
        QVERIFY(form->close());
        QVERIFY(form->closing());
        QCOMPARE(platform->calls,
            (std::vector<std::string>{"processEvents", "processEvents", "endProgram"}));
        QVERIFY(platform->programEnded);
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include supplies the
// meta-object code for Q_OBJECT declared in this file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
