#include "ui/item_list_view.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lindenmoor {

ItemListView::ItemListView(QWidget* parent)
    : QTreeView(parent)
{
}

void ItemListView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    // With no rows there is no current row to draw the focus on: the whole list carries it.
    if (!hasFocus() || (model() && model()->rowCount() > 0))
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = viewport()->rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

void ItemListView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // Where the Menu key would open it: at the current row, or at the list's corner.
        const QRect row = visualRect(currentIndex());
        const QPoint at = row.isValid() && viewport()->rect().intersects(row)
            ? row.center()
            : QPoint(viewport()->width() / 4, viewport()->height() / 4);
        QContextMenuEvent menu(
            QContextMenuEvent::Keyboard, viewport()->mapTo(this, at), viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ItemListView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void ItemListView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

} // namespace lindenmoor
