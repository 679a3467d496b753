/*
 * Shows the list report dialog inside a fixed 1600 by 1000 screen rectangle passed to its
 * constructor, with a request built by reportOf. The first test runs with 30 and 500 rows. It
 * checks that the box and its OK button stay on that screen, that the rows scroll far enough to
 * reach the last one, and that a remembered size is clamped to the screen. The second test checks
 * that Copy puts every row on the clipboard.
 */
#include "ui/list_report_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace lindenmoor;

namespace {

// Builds a heading holding a folder path of over 110 characters, so the layout has to wrap it.
// Each row carries a name, a reason and a full path under that folder.
ListReportRequest reportOf(int documents)
{
    const std::string folder = "/home/user/Documents/" + std::string(110, 'q') + "/Reports";
    ListReportRequest report;
    report.title = "Application Error";
    report.heading = std::to_string(documents) + " documents could not be read in " + folder + ":";
    for (int i = 0; i < documents; ++i) {
        const std::string name = "2026/Quarterly Report " + std::to_string(i) + ".docx";
        report.rows.push_back(
            {name, "The file is damaged: its central directory is cut short", folder + "/" + name});
    }
    report.footer = "in Moorfield11/7/2013.Word1.ReturnDocumentString at line 106\r\r"
                    "Please email screenshot of this message to support@lindenmoor.org";
    return report;
}

bool inside(const QWidget& widget, const QRect& room)
{
    // True when the widget's rectangle, placed at its top-left corner mapped to global
    // coordinates, lies wholly within room.
    return room.contains(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

} // namespace

class ReportDialogTest : public QObject {
    Q_OBJECT

private slots:
    // However many documents, the box, its OK button and its last rows are on the screen.
    void fitsTheScreenItIsOnWithItsRowsScrolling_data()
    {
        QTest::addColumn<int>("documents");
        QTest::newRow("30") << 30;
        QTest::newRow("500") << 500;
    }
    void fitsTheScreenItIsOnWithItsRowsScrolling()
    {
        QFETCH(int, documents);
        const QRect screen(0, 0, 1600, 1000);
        ListReportDialog dialog(reportOf(documents), screen);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.height() <= screen.height());
        QVERIFY(dialog.width() <= screen.width());
        QVERIFY(inside(dialog, screen));
        QVERIFY(inside(*dialog.OkButton, screen));
        QVERIFY(dialog.OkButton->isDefault());
        QCOMPARE(dialog.Rows->topLevelItemCount(), documents);
        // After scrolling to the bottom, the last row's rectangle must lie inside the viewport,
        // which holds only if the list scrolls rather than being clipped.
        dialog.Rows->scrollToBottom();
        const QRect last = dialog.Rows->visualItemRect(dialog.Rows->topLevelItem(documents - 1));
        QVERIFY(dialog.Rows->viewport()->rect().contains(last));
        QCOMPARE(
            dialog.Rows->topLevelItem(0)->text(0), QStringLiteral("2026/Quarterly Report 0.docx"));
        // The long folder wraps within the box rather than widening it.
        QVERIFY(dialog.Heading->width() <= dialog.width());

        // Resizable; a size remembered from a larger screen is cut to this one.
        QVERIFY(dialog.minimumSize() != dialog.maximumSize());
        // A remembered size of 3000 by 2500 is larger than the screen and must be cut down, while
        // 640 by 380 fits and is kept exactly.
        ListReportDialog remembered(reportOf(documents), screen, {3000, 2500});
        QVERIFY(remembered.height() <= screen.height() && remembered.width() <= screen.width());
        ListReportDialog small(reportOf(documents), screen, {640, 380});
        QCOMPARE(small.size(), QSize(640, 380));
    }

    void copyPutsEveryRowWithItsFullPathOnTheClipboard()
    {
        const ListReportRequest report = reportOf(500);
        ListReportDialog dialog(report, QRect(0, 0, 1600, 1000));
        dialog.CopyButton->click();
        // Lines are split on CR LF with empty parts skipped, so a trailing terminator adds no
        // line. Each line is the full path, a tab, then the reason.
        const QStringList lines = QGuiApplication::clipboard()->text().split(
            QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 500);
        QCOMPARE(lines[499],
            QString::fromStdString(report.rows[499].fullName + "\t" + report.rows[499].reason));
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets and clipboard need. The moc
// include provides the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(ReportDialogTest)
#include "report_dialog_test.moc"
