#include "ui/window_pointer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace lindenmoor {

namespace {
constexpr const char* kHoverRole = "lindenmoorHoverRole";
constexpr const char* kHandRole = "hand";
constexpr const char* kArrowRole = "arrow";
} // namespace

WindowPointer::WindowPointer(QWidget& window)
    : QObject(&window)
    , m_window(window)
{
}

void WindowPointer::set(MousePointer value)
{
    m_value = value;
    // Text boxes show a pointer of their own, which would hide the busy one over them.
    for (QLineEdit* box : m_window.findChildren<QLineEdit*>()) {
        if (value == MousePointer::Busy)
            box->setCursor(Qt::WaitCursor);
        else
            box->setCursor(Qt::IBeamCursor);
    }
    switch (value) {
    case MousePointer::Default:
        m_window.unsetCursor();
        break;
    case MousePointer::Busy:
        m_window.setCursor(Qt::WaitCursor);
        break;
    case MousePointer::Hand:
        m_window.setCursor(m_hand);
        break;
    }
}

void WindowPointer::setHandCursor(const QCursor& cursor)
{
    m_hand = cursor;
    if (m_value == MousePointer::Hand)
        m_window.setCursor(m_hand);
}

void WindowPointer::showHandOver(QWidget& button)
{
    track(button, kHandRole);
}

void WindowPointer::showArrowOver(QWidget& element)
{
    // A list takes the mouse in its viewport, not in its frame.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&element))
        track(*area->viewport(), kArrowRole);
    track(element, kArrowRole);
}

void WindowPointer::track(QWidget& widget, const char* role)
{
    widget.setMouseTracking(true);
    widget.setProperty(kHoverRole, QByteArray(role));
    widget.installEventFilter(this);
}

bool WindowPointer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseMove)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // A move over a child that ignores it reaches its parents too; only the element under
    // the mouse itself counts.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (widget->childAt(at))
        return false;
    const QByteArray role = widget->property(kHoverRole).toByteArray();
    hover(role == kHandRole ? MousePointer::Hand : MousePointer::Default);
    return false;
}

void WindowPointer::hover(MousePointer value)
{
    if (m_value == MousePointer::Busy || m_value == value)
        return;
    set(value);
}

BusyCursor::BusyCursor(WindowPointer& pointer)
    : m_pointer(pointer)
{
    m_pointer.set(MousePointer::Busy);
}

BusyCursor::~BusyCursor()
{
    m_pointer.set(MousePointer::Default);
}

} // namespace lindenmoor
