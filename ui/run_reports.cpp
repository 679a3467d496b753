#include "ui/run_reports.h"

#include "common/messages.h"
#include "common/step_report.h"

namespace lindenmoor {

namespace {
constexpr std::size_t kDocumentsNamed = 20;
constexpr int kReaderOpenLine = 106;
} // namespace

UnreadableReportPlace readerReportPlace()
{
    return {procedureName("Word1", "ReturnDocumentString"), kReaderOpenLine};
}

std::string unreadableReport(
    const std::vector<DocumentFailure>& failures, const UnreadableReportPlace& place)
{
    if (failures.size() == 1)
        return formatStepReport(place.procedure, place.line, failures.front().reason,
            "\r\n\r\nfile1:" + failures.front().path);
    std::string what = std::to_string(failures.size()) + " documents could not be read:";
    for (std::size_t i = 0; i < failures.size() && i < kDocumentsNamed; ++i)
        what.append("\r\n").append(failures[i].path).append(": ").append(failures[i].reason);
    if (failures.size() > kDocumentsNamed)
        what.append("\r\nand ")
            .append(std::to_string(failures.size() - kDocumentsNamed))
            .append(" more");
    return formatStepReport(place.procedure, place.line, what);
}

void tellRunEnd(Platform& platform, const RunOutcome& outcome, const UnreadableReportPlace& place,
    bool cancelledByUser)
{
    if (outcome.end == RunEnd::BadExpression) {
        showMessage(platform, outcome.problem);
        return;
    }
    if (!outcome.failures.empty())
        showErrorReport(platform, unreadableReport(outcome.failures, place));
    if (outcome.end == RunEnd::Stopped && cancelledByUser)
        showMessage(platform,
            "Stopped after " + std::to_string(outcome.documentsTaken) + " of "
                + std::to_string(outcome.total) + " documents. The results found so far are kept.");
}

} // namespace lindenmoor
