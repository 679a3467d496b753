#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace lindenmoor {

// "Moorfield11/7/2013." + window + "." + handler: the name an error report gives its procedure.
std::string procedureName(std::string_view window, std::string_view handler);

// The text of one error report: what failed, in which procedure, at which step, and whom to
// tell. trailer, when given, follows the last line (the reader adds the document's path).
std::string formatStepReport(
    std::string_view procedure, int line, std::string_view what, std::string_view trailer = {});

// What an error report says after what failed: the procedure, the step and whom to tell.
std::string stepReportPlace(std::string_view procedure, int line);

// The description an error report gives for a caught exception.
std::string describeError(const std::exception& error);

// One failed step, as a report shows it.
struct StepFailure {
    std::string_view procedure;
    int line;
    std::string_view what;
    std::string_view trailer;

    // The report's whole text, as formatStepReport gives it.
    std::string text() const { return formatStepReport(procedure, line, what, trailer); }
};

// Runs a handler's numbered steps. A step that throws is reported with its number and the
// handler goes on with its next step, as if the failing one had been skipped:
//
//     StepReport r = errorReport("PushButton16_Click");
//     r.step(100, [&] { m_documents.clear(); });
class StepReport {
public:
    using Show = std::function<void(const StepFailure& failure)>;

    StepReport(std::string procedure, Show show, std::string trailer = {});

    // Runs body. Returns false when it threw, once the report has been shown.
    template <class Body> bool step(int line, Body&& body) noexcept
    {
        try {
            std::forward<Body>(body)();
            return true;
        } catch (const std::exception& error) {
            report(line, describeError(error));
        } catch (...) {
            report(line, "Unknown error");
        }
        return false;
    }

    // Reports a step that failed elsewhere (a command the handler ran), as step() would.
    void fail(int line, std::string_view what) noexcept { report(line, what); }

    const std::string& procedure() const noexcept { return m_procedure; }
    int failures() const noexcept { return m_failures; }

private:
    void report(int line, std::string_view what) noexcept;

    std::string m_procedure;
    Show m_show;
    std::string m_trailer;
    int m_failures = 0;
};

} // namespace lindenmoor
