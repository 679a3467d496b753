/*
 * Turns the end of a run into what the user sees. A refused expression becomes a message. One
 * unreadable document becomes a step error report. Several become a list report, whose rows are
 * shown relative to the folder they share. After any of these, a message tells how far the run
 * went when the user cancelled it. tellRunEnd chooses among these; the builders can also be called
 * on their own.
 */
#include "ui/run_reports.h"

#include "common/messages.h"
#include "common/path.h"
#include "common/step_report.h"

namespace lindenmoor {

namespace {
constexpr int kReaderOpenLine = 106;
} // namespace

UnreadableReportPlace readerReportPlace()
{
    return {procedureName("Word1", "ReturnDocumentString"), kReaderOpenLine};
}

std::string unreadableReport(const DocumentFailure& failure, const UnreadableReportPlace& place)
{
    return formatStepReport(
        place.procedure, place.line, failure.reason, "\r\n\r\nfile1:" + failure.path);
}

ListReportRequest unreadableListReport(
    const std::vector<DocumentFailure>& failures, const UnreadableReportPlace& place)
{
    std::vector<std::string_view> paths;
    paths.reserve(failures.size());
    for (const DocumentFailure& failure : failures)
        paths.emplace_back(failure.path);
    // Rows drop the shared folder and one separator after it, so C:\Docs\a.docx under C:\Docs
    // shows as a.docx. The full path is kept as each row's third field.
    const std::string_view folder = sharedFolder(paths);
    ListReportRequest report;
    report.title = "Application Error";
    report.heading = std::to_string(failures.size()) + " documents could not be read";
    if (!folder.empty())
        report.heading.append(" in ").append(folder);
    report.heading.append(":");
    report.rows.reserve(failures.size());
    for (const DocumentFailure& failure : failures) {
        std::string_view within = failure.path;
        // The min keeps remove_prefix within the path even if a path is shorter than the folder.
        within.remove_prefix(std::min(within.size(), folder.size()));
        if (!within.empty() && within.front() == folderSeparator())
            within.remove_prefix(1);
        report.rows.push_back({std::string(within), failure.reason, failure.path});
    }
    report.footer = stepReportPlace(place.procedure, place.line);
    return report;
}

void tellRunEnd(Platform& platform, const RunOutcome& outcome, const UnreadableReportPlace& place,
    bool cancelledByUser)
{
    // A refused expression returns before any failure report or stop message.
    if (outcome.end == RunEnd::BadExpression) {
        showMessage(platform, outcome.problem);
        return;
    }
    if (outcome.failures.size() == 1)
        showErrorReport(platform, unreadableReport(outcome.failures.front(), place));
    else if (!outcome.failures.empty())
        platform.listReport(unreadableListReport(outcome.failures, place));
    // The stop message comes after any failure report, and only when the user cancelled; a run
    // stopped for another reason adds nothing.
    if (outcome.end == RunEnd::Stopped && cancelledByUser)
        showMessage(platform,
            "Stopped after " + std::to_string(outcome.documentsTaken) + " of "
                + std::to_string(outcome.total) + " documents. The results found so far are kept.");
}

} // namespace lindenmoor
