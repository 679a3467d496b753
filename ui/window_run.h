#pragma once

#include "common/run_observer.h"

#include <cstddef>
#include <functional>
#include <string>

namespace lindenmoor {

class RunStatus;
class StepReport;

// A command run from a window: its progress and Cancel in the window's status area, a
// repaint now and then, failed steps shown as the handler's error reports. Each window adds
// its captions and pointers through the hooks.
class WindowRun final : public RunObserver {
public:
    // stopped answers whether the window wants the run to end (it was closed); the status
    // area's Cancel stops it too.
    WindowRun(RunStatus& status, StepReport& report, std::function<bool()> stopped);
    ~WindowRun() override;
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    std::function<void(std::size_t index, const std::string& path)> onDocumentStarting;
    std::function<void(std::size_t index)> onDocumentFinished;

    void documentStarting(std::size_t index, std::size_t total, const std::string& path) override;
    void documentFinished(std::size_t index) override;
    void stepFailed(int step, const std::string& what) override;
    void yield() override;
    bool stopRequested() override;

    // Whether the user pressed Cancel (rather than closing the window).
    bool cancelledByUser() const;
    // The run is over: the status area goes, before anything is said about the run.
    void end();

private:
    RunStatus& m_status;
    StepReport& m_report;
    std::function<bool()> m_stopped;
};

} // namespace lindenmoor
