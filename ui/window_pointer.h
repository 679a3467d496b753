#pragma once

#include <QCursor>
#include <QObject>

class QWidget;

namespace lindenmoor {

// The pointer values a window shows.
enum class MousePointer {
    Default = 0, // the platform's arrow
    Busy = 11, // a command is running
    Hand = 99, // over a command button
};

// One window's pointer. Commands switch between busy and normal; moving the mouse over a
// button shows the hand, and over a few plain elements the normal arrow. Mouse movement
// never replaces the busy cursor: that stays until the command that set it ends.
class WindowPointer : public QObject {
public:
    explicit WindowPointer(QWidget& window);

    MousePointer value() const noexcept { return m_value; }
    void set(MousePointer value);

    // The picture shown as the hand; a standard pointing hand until one is given.
    void setHandCursor(const QCursor& cursor);

    // Moving the mouse over button shows the hand.
    void showHandOver(QWidget& button);
    // Moving the mouse over element itself (not over a control inside it) shows the arrow.
    void showArrowOver(QWidget& element);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hover(MousePointer value);
    void track(QWidget& widget, const char* role);

    QWidget& m_window;
    MousePointer m_value = MousePointer::Default;
    QCursor m_hand{Qt::PointingHandCursor};
};

// Shows the busy cursor for the lifetime of the object; the normal cursor afterwards, on
// every path out of the command.
class BusyCursor {
public:
    explicit BusyCursor(WindowPointer& pointer);
    ~BusyCursor();

    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    WindowPointer& m_pointer;
};

} // namespace lindenmoor
