#include "common/step_report.h"

#include "common/app_identity.h"

#include <new>

namespace lindenmoor {

std::string procedureName(std::string_view window, std::string_view handler)
{
    std::string name{identity::kProcedurePrefix};
    name.append(window).append(".").append(handler);
    return name;
}

std::string formatStepReport(
    std::string_view procedure, int line, std::string_view what, std::string_view trailer)
{
    std::string text{what};
    text.append("\r\n");
    text.append(stepReportPlace(procedure, line));
    text.append(trailer);
    return text;
}

std::string stepReportPlace(std::string_view procedure, int line)
{
    std::string text;
    text.append("in ").append(procedure).append(" ");
    text.append("at line ").append(std::to_string(line));
    text.append("\r\r");
    text.append("Please email screenshot of this message to ").append(identity::kSupportEmail);
    return text;
}

std::string describeError(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "Out of memory";
    return error.what();
}

StepReport::StepReport(std::string procedure, Show show, std::string trailer)
    : m_procedure(std::move(procedure))
    , m_show(std::move(show))
    , m_trailer(std::move(trailer))
{
}

void StepReport::report(int line, std::string_view what) noexcept
{
    ++m_failures;
    try {
        m_show(StepFailure{m_procedure, line, what, m_trailer});
    } catch (...) {
        // Showing the report failed as well (no memory, no window). There is nobody left to
        // tell; the handler still goes on, which is what the report would have led to.
    }
}

} // namespace lindenmoor
