#pragma once

#include "common/run_observer.h"
#include "common/step_report.h"

#include <functional>
#include <string>
#include <utility>

namespace lindenmoor {

// What a short command of a window hears from the core: a chance to let window events in,
// and failed steps, shown as the handler's error reports.
class HandlerObserver final : public RunObserver {
public:
    HandlerObserver(StepReport& report, std::function<void()> letEventsIn)
        : m_report(report)
        , m_letEventsIn(std::move(letEventsIn))
    {
    }

    void stepFailed(int step, const std::string& what) override { m_report.fail(step, what); }
    void yield() override
    {
        if (m_letEventsIn)
            m_letEventsIn();
    }

private:
    StepReport& m_report;
    std::function<void()> m_letEventsIn;
};

} // namespace lindenmoor
