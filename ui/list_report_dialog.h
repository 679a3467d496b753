#pragma once

#include "common/platform.h"

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace lindenmoor {

// A list report in a box that fits the room it is given: the heading once, then the rows
// scrolling in two columns (name, reason), then the footer; "Copy" puts every row on the
// clipboard, OK (the default) closes. The user may resize it.
class ListReportDialog final : public QDialog {
    Q_OBJECT
public:
    // room: the part of the screen the box must stay within; wanted: the size the user gave it
    // last time, or empty for the usual one.
    ListReportDialog(
        const ListReportRequest& request, QRect room, QSize wanted = {}, QWidget* parent = nullptr);

    QLabel* Heading;
    QTreeWidget* Rows;
    QLabel* Footer;
    QPushButton* CopyButton;
    QPushButton* OkButton;

    // What "Copy" puts on the clipboard: each row's full name and reason, a tab between them.
    static QString copiedText(const ListReportRequest& request);
};

} // namespace lindenmoor
