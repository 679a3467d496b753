#pragma once

#include "common/list_listener.h"

#include <QAbstractListModel>

namespace lindenmoor {

// Shows a core list in a one-column view. Rows appended to the core list reach the view in
// one batch when the event loop next runs (or at flush()), so a command may append a million
// results without a view update per row. Removals and clears are passed on at once.
class ListModel : public QAbstractListModel, public ListListener {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setHeaderText(const QString& text);
    QString headerText() const { return m_headerText; }

    // Tells the views of every row appended since the last flush.
    void flush();

protected:
    explicit ListModel(QObject* parent);

    virtual std::size_t coreCount() const = 0;

private:
    void appended() override;
    void aboutToRemove(std::size_t index) override;
    void removed(std::size_t index) override;
    void aboutToClear() override;
    void cleared() override;

    int m_shownRows = 0;
    bool m_flushQueued = false;
    QString m_headerText;
};

} // namespace lindenmoor
