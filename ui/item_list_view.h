#pragma once

#include <QTreeView>

namespace lindenmoor {

// A list of the main window: a one-column view that shows it has the focus even while empty,
// and opens its menu on Shift+F10 as on the Menu key.
class ItemListView final : public QTreeView {
public:
    explicit ItemListView(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

} // namespace lindenmoor
