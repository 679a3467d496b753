/*
 * Ties a run to a window's status area through the RunObserver calls. The constructor begins the
 * status and the destructor ends it, so the area hides on every way out, and end can hide it
 * sooner. Each document start updates the progress, calls the window's hook, then yields, which
 * lets events in only when they are due.
 */
#include "ui/window_run.h"

#include "common/step_report.h"
#include "ui/run_status.h"

namespace lindenmoor {

WindowRun::WindowRun(RunStatus& status, StepReport& report, std::function<bool()> stopped)
    : m_status(status)
    , m_report(report)
    , m_stopped(std::move(stopped))
{
    m_status.begin();
}

WindowRun::~WindowRun()
{
    m_status.end();
}

void WindowRun::documentStarting(std::size_t index, std::size_t total, const std::string& path)
{
    m_status.progress(index, total, path);
    if (onDocumentStarting)
        onDocumentStarting(index, path);
    yield();
}

void WindowRun::documentFinished(std::size_t index)
{
    if (onDocumentFinished)
        onDocumentFinished(index);
}

void WindowRun::stepFailed(int step, const std::string& what)
{
    m_report.fail(step, what);
}

void WindowRun::yield()
{
    if (m_status.eventsDue())
        m_status.letEventsIn();
}

bool WindowRun::stopRequested()
{
    // Either Cancel or the window's own stop request ends the run.
    return m_status.cancelRequested() || (m_stopped && m_stopped());
}

void WindowRun::end()
{
    m_status.end();
}

bool WindowRun::cancelledByUser() const
{
    // When Cancel was pressed and the window is also stopping, this answers no: the window's stop
    // wins.
    return m_status.cancelRequested() && !(m_stopped && m_stopped());
}

} // namespace lindenmoor
