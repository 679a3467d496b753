#include "extract/between_extraction.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "common/text.h"
#include "documents/document_list.h"
#include "extract/extraction_host.h"
#include "word/document_texts.h"
#include "word/word_reader.h"

#include <vector>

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
    std::string_view entry, const ResultOptions& options, ResultTarget& results, StepReport& report,
    const std::function<void()>& yield)
{
    const int addLine = options.showSourceFilename ? 146 : 148;
    scanBetween(
        text, start, end,
        [&](std::string_view enclosed) {
            report.step(
                addLine, [&] { addResult(results, options, kBetweenResults, entry, enclosed); });
        },
        yield);
}

void runBetween(const BetweenRun& run, ExtractionHost& host, StepReport& report)
{
    if (run.start.empty() || run.end.empty()) {
        report.step(160, [&] {
            showMessage(run.platform,
                "Fill out starting text (or character) and fill out ending text (or character).");
        });
        return;
    }
    if (run.documents.count() == 0) {
        report.step(158, [&] { showMessage(run.platform, "No files in list."); });
        return;
    }
    WordReader& reader = run.reader;
    DocumentTexts texts(run.documents.texts(), reader.provider(), run.jobs,
        [&reader](const std::string& path, const std::string& description) {
            reader.reportUnreadable(path, description);
        });
    for (std::size_t i = 0; i < texts.count(); ++i) {
        const std::string& entry = texts.path(i);
        report.step(108, [&] { host.setResultsCaption("Results - Looking at: " + entry); });
        host.setBusy(true);
        const std::string text = texts.take(i);
        extractBetween(text, run.start, run.end, entry, run.options, run.results, report,
            [&] { host.yield(); });
        host.mainPointerNormal();
        host.setBusy(false);
        report.step(154, [&] { host.setResultsCaption("Results"); });
    }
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
