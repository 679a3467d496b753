#include "extract/between_extraction.h"

#include "common/run_observer.h"
#include "common/step_report.h"
#include "common/text.h"
#include "extract/document_run.h"
#include "extract/workspace.h"
#include "results/run_results.h"

namespace lindenmoor {

void scanBetween(std::string_view text, std::string_view start, std::string_view end,
    const std::function<void(std::string_view)>& found, const std::function<void()>& yield)
{
    const LoweredText lowered(text);
    const std::string& low = lowered.lowered();
    const std::string loweredStart = lowerCase(start);
    const std::string loweredEnd = lowerCase(end);
    if (loweredStart.empty() || loweredEnd.empty())
        return;
    std::size_t from = 0; // the remaining text starts here
    std::size_t anyEnd = low.find(loweredEnd);
    while (true) {
        // Both texts must still occur somewhere in the remaining text, in any order.
        const std::size_t startAt = low.find(loweredStart, from);
        if (anyEnd != std::string::npos && anyEnd < from)
            anyEnd = low.find(loweredEnd, from);
        if (startAt == std::string::npos || anyEnd == std::string::npos)
            return;
        if (yield)
            yield();
        const std::size_t tail = startAt + loweredStart.size();
        const std::size_t endAt = low.find(loweredEnd, tail);
        from = tail;
        if (endAt == std::string::npos || endAt == tail)
            continue;
        const std::size_t first = lowered.originalOffset(tail);
        const std::size_t last = lowered.originalOffset(endAt);
        found(text.substr(first, last - first));
    }
}

void extractBetween(std::string_view text, std::string_view start, std::string_view end,
    RunResults& results, StepReport& report, const std::function<void()>& yield)
{
    const int addLine = results.options().showSourceFilename ? 146 : 148;
    scanBetween(
        text, start, end,
        [&](std::string_view enclosed) {
            report.step(addLine, [&] { results.add(kBetweenResults, enclosed); });
        },
        yield);
}

RunOutcome runBetween(
    Workspace& workspace, std::string_view start, std::string_view end, RunObserver& observer)
{
    if (start.empty() || end.empty())
        return endedBeforeReading(RunEnd::MissingTexts);
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    return runOverDocuments(workspace, DocumentTexts::Content::Text, observer,
        [&](const DocumentText& document, RunResults& results, StepReport& report) {
            extractBetween(document.text, start, end, results, report, [&] { observer.yield(); });
        });
}

// Lines joined by single carriage returns; an empty line makes two in a row.
std::string betweenHelpText()
{
    return joinWith(
        {
            "If one of the files has this for content:",
            "",
            "The rain in spain falls mainly on the plain.",
            "",
            "and your input is: ",
            "p",
            "n",
            "",
            "then ",
            "",
            "ai",
            "lai",
            "",
            "will be extracted.",
            "",
            "If one of the files has this for content:",
            "",
            "UNSUBSCRIBE: If you would like to stop receiving emails from Mira Holloway, you can "
            "easily "
            "<a "
            "href=https://news.example.org/"
            "unsubscribe?list=weekly&remove=mira.holloway@example.org "
            "target=\"_blank\">unsubscribe</a>.<br><br>",
            "",
            "and your input is: ",
            "remove=",
            " target",
            "",
            "then ",
            "",
            "mira.holloway@example.org",
            "",
            "will be extracted.",
        },
        "\r");
}

} // namespace lindenmoor
