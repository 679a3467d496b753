/*
 * Ties a run in a secondary window to the main window: yielding processes pending platform events,
 * the results caption and enabled state are forwarded to the main window, and the two pointers are
 * switched. Destruction re-enables the results and resets this window's pointer, however the run
 * ended.
 */
#include "extract/window_run_host.h"

#include "app/main_window.h"
#include "app/qt_text.h"
#include "common/platform.h"
#include "ui/window_pointer.h"

namespace lindenmoor {

WindowRunHost::WindowRunHost(Form1& main, WindowPointer& own)
    : m_main(main)
    , m_own(own)
{
}

WindowRunHost::~WindowRunHost()
{
    // Whatever stopped the run, nothing stays busy or disabled.
    m_main.setResultsEnabled(true);
    m_own.set(MousePointer::Default);
}

void WindowRunHost::yield()
{
    m_main.platform().processEvents();
}

void WindowRunHost::setResultsCaption(const std::string& caption)
{
    m_main.setResultsCaption(toQString(caption));
}

void WindowRunHost::setResultsEnabled(bool enabled)
{
    m_main.setResultsEnabled(enabled);
}

void WindowRunHost::setBusy(bool busy)
{
    m_own.set(busy ? MousePointer::Busy : MousePointer::Default);
}

void WindowRunHost::mainPointerNormal()
{
    m_main.pointer().set(MousePointer::Default);
}

} // namespace lindenmoor
