/*
 * Builds a resizable report box from a ListReportRequest: a plain-text heading and footer around a
 * two-column list of rows, with Copy and OK buttons. The constructor fills the widgets first, then
 * sizes the box from the wanted size, the layout's minimum and nine tenths of the room, and
 * centres it in the room. Shown names may be shortened, but each row's tool tip holds its full
 * name. copiedText builds the clipboard text from the request alone, not from the widgets.
 */
#include "ui/list_report_dialog.h"

#include "ui/qt_text.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace lindenmoor {

namespace {

constexpr QSize kUsualSize{720, 440};

// CRLF is replaced first and lone CR after it, so "a\r\nb" gives one line break, not two.
QString lineBreaksOf(const std::string& text)
{
    QString shown = toQString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// A path has no spaces to wrap at: a zero-width space after each separator, and now and then
// inside a long name, gives it places, so that no folder widens the box past the screen.
QString wrappable(const QString& text)
{
    // Example: a 30-character name with no separator gets a break point after its 24th character,
    // then the count restarts. When the 24th unit is a high surrogate, no break is inserted there:
    // the count goes on, and the break lands after the low half, so the pair is never split.
    constexpr int kLongestUnbroken = 24;
    QString shown;
    // Reserves room for about one inserted character per eight.
    shown.reserve(text.size() + text.size() / 8);
    int unbroken = 0;
    for (const QChar c : text) {
        shown.append(c);
        if (c.isSpace()) {
            unbroken = 0;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('\\')
            || (++unbroken >= kLongestUnbroken && !c.isHighSurrogate())) {
            shown.append(QChar(0x200B));
            unbroken = 0;
        }
    }
    return shown;
}

} // namespace

ListReportDialog::ListReportDialog(
    const ListReportRequest& request, QRect room, QSize wanted, QWidget* parent)
    : QDialog(parent)
    , Heading(new QLabel(this))
    , Rows(new QTreeWidget(this))
    , Footer(new QLabel(this))
{
    setObjectName(QStringLiteral("ListReport"));
    setWindowTitle(toQString(request.title));
    setSizeGripEnabled(true);
    Heading->setTextFormat(Qt::PlainText);
    Heading->setWordWrap(true);
    // Only the heading gets break points; the footer only has its line breaks normalised.
    Heading->setText(wrappable(lineBreaksOf(request.heading)));
    Heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Footer->setTextFormat(Qt::PlainText);
    Footer->setWordWrap(true);
    Footer->setText(lineBreaksOf(request.footer));

    Rows->setObjectName(QStringLiteral("ReportRows"));
    Rows->setColumnCount(2);
    Rows->setHeaderLabels({QStringLiteral("Document"), QStringLiteral("Reason")});
    Rows->setRootIsDecorated(false);
    Rows->setUniformRowHeights(true);
    Rows->setAlternatingRowColors(true);
    Rows->setTextElideMode(Qt::ElideMiddle);
    Rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(request.rows.size()));
    for (const ListReportRequest::Row& row : request.rows) {
        auto* item = new QTreeWidgetItem({toQString(row.name), toQString(row.reason)});
        item->setToolTip(0, toQString(row.fullName));
        item->setToolTip(1, toQString(row.reason));
        items.append(item);
    }
    Rows->addTopLevelItems(items);

    auto* buttons = new QDialogButtonBox(this);
    CopyButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    CopyButton->setObjectName(QStringLiteral("CopyReport"));
    CopyButton->setAutoDefault(false);
    OkButton = buttons->addButton(QDialogButtonBox::Ok);
    OkButton->setDefault(true);
    // Captured by value, so the clipboard text is fixed when the box is built.
    const QString copied = copiedText(request);
    connect(CopyButton, &QPushButton::clicked, this,
        [copied] { QGuiApplication::clipboard()->setText(copied); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Heading);
    layout->addWidget(Rows, 1);
    layout->addWidget(Footer);
    layout->addWidget(buttons);

    // Never taller or wider than the room; the rows scroll instead.
    const QSize most
        = room.isValid() ? room.size() * 9 / 10 : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Clears any maximum, so the user can still resize freely; most only caps the starting size.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Example: with no wanted size and a 1000 by 600 room, 720 by 440 is grown to the minimum size
    // hint, then capped at 900 by 540.
    const QSize size = (wanted.isValid() && !wanted.isEmpty() ? wanted : kUsualSize)
                           .expandedTo(minimumSizeHint())
                           .boundedTo(most);
    resize(size);
    // The name column is its content width plus 16, at most three fifths of the box (432 for a
    // 720-wide box) and at least 120; the reason column stretches over the rest. The cast reaches
    // the public base declaration, because QTreeView declares sizeHintForColumn protected.
    const int nameWidth
        = std::min(static_cast<const QAbstractItemView*>(Rows)->sizeHintForColumn(0) + 16,
            size.width() * 3 / 5);
    Rows->header()->resizeSection(0, std::max(nameWidth, 120));
    Rows->header()->setStretchLastSection(true);
    if (room.isValid())
        move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    // OK is the default button and has the focus, so Enter closes the box at once.
    OkButton->setFocus();
}

// Uses full names, not the shortened ones shown, and ends every row, the last one included, with
// CRLF; a request with no rows gives an empty string.
QString ListReportDialog::copiedText(const ListReportRequest& request)
{
    QString text;
    for (const ListReportRequest::Row& row : request.rows)
        text += toQString(row.fullName) + QLatin1Char('\t') + toQString(row.reason)
            + QStringLiteral("\r\n");
    return text;
}

} // namespace lindenmoor
