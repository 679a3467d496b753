/*
 * Batches appended rows. appended queues a single flush on the event loop, and flush announces in
 * one insert every core row beyond m_shownRows. A removal flushes first, so the view's row numbers
 * match the core before the row goes, and a clear resets the whole model.
 */
#include "app/list_model.h"

#include <QMetaObject>

namespace lindenmoor {

ListModel::ListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal
        && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return m_headerText;
    return {};
}

void ListModel::setHeaderText(const QString& text)
{
    if (text == m_headerText)
        return;
    m_headerText = text;
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void ListModel::flush()
{
    // The flag is cleared first, so an append made during the insert queues another flush.
    m_flushQueued = false;
    const int total = static_cast<int>(coreCount());
    if (total <= m_shownRows)
        return;
    // Example: with 3 rows shown and 10 in the core, rows 3 to 9 are inserted.
    beginInsertRows({}, m_shownRows, total - 1);
    m_shownRows = total;
    endInsertRows();
}

void ListModel::appended()
{
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &ListModel::flush, Qt::QueuedConnection);
}

void ListModel::aboutToRemove(std::size_t index)
{
    flush();
    // Without this flush, removing core row 5 while the view knows only 3 rows would name a row
    // the view never saw.
    const int row = static_cast<int>(index);
    beginRemoveRows({}, row, row);
}

void ListModel::removed(std::size_t)
{
    --m_shownRows;
    endRemoveRows();
}

void ListModel::aboutToClear()
{
    beginResetModel();
}

void ListModel::cleared()
{
    m_shownRows = 0;
    endResetModel();
}

} // namespace lindenmoor
