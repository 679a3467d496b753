/*
 * Finds the texts enclosed between a start and an end text and turns them into results.
 * scanBetween does the search and hands each enclosed text to a callback. extractBetween adds
 * those texts as results of one document. runBetween checks its inputs and drives extractBetween
 * over every listed document through runOverDocuments.
 */
#include "extract/between_extraction.h"

#include "common/run_observer.h"
#include "common/step_report.h"
#include "common/text.h"
#include "extract/document_run.h"
#include "extract/workspace.h"
#include "results/run_results.h"

#include <optional>

namespace lindenmoor {

void scanBetween(std::string_view text, std::string_view start, std::string_view end,
    const std::function<void(std::string_view)>& found, const std::function<void()>& yield,
    TextMatching matching)
{
    // Start and end are searched for literally even when the workspace matches by expressions;
    // matching is a copy, so the caller's setting is untouched.
    matching.regularExpressions = false;
    const TextSearch starts(start, matching);
    const TextSearch ends(end, matching);
    // With a start of size 0, tail would equal startAt and from could not move past it.
    if (starts.size() == 0 || ends.size() == 0)
        return;
    // Ignoring case, the search runs in the lower-cased text, whose offsets may differ.
    std::optional<LoweredText> lowered;
    if (!matching.caseSensitive)
        lowered.emplace(text);
    const std::string_view searched = lowered ? std::string_view(lowered->lowered()) : text;
    // Maps an offset in the searched text back to one in text, so what found receives is cut from
    // the text as written.
    const auto original
        = [&](std::size_t offset) { return lowered ? lowered->originalOffset(offset) : offset; };
    std::size_t from = 0; // the remaining text starts here
    // The first end anywhere is kept and looked for again only once the search has passed it,
    // rather than on every start.
    std::size_t anyEnd = ends.find(searched, 0);
    while (true) {
        // Both texts must still occur somewhere in the remaining text, in any order.
        const std::size_t startAt = starts.find(searched, from);
        if (anyEnd != std::string::npos && anyEnd < from)
            anyEnd = ends.find(searched, from);
        if (startAt == std::string::npos || anyEnd == std::string::npos)
            return;
        if (yield)
            yield();
        // from moves to just after the start text, not after the end, so enclosed texts can
        // overlap. With start "p" and end "n" in "The rain in spain falls mainly on the plain.",
        // the "p" of "spain" at 13 gives tail 14 and the "n" at 16 gives "ai"; the "p" of "plain"
        // then gives "lai".
        const std::size_t tail = startAt + starts.size();
        const std::size_t endAt = ends.find(searched, tail);
        from = tail;
        // An end right after the start encloses nothing and is skipped, so found only sees
        // non-empty texts.
        if (endAt == std::string::npos || endAt == tail)
            continue;
        const std::size_t first = original(tail);
        const std::size_t last = original(endAt);
        found(text.substr(first, last - first));
    }
}

void extractBetween(std::string_view text, std::string_view start, std::string_view end,
    RunResults& results, StepReport& report, const std::function<void()>& yield,
    const TextMatching& matching)
{
    // The step number reported when adding a result fails depends on whether the source file name
    // is shown with results.
    const int addLine = results.options().showSourceFilename ? 146 : 148;
    scanBetween(
        text, start, end,
        [&](std::string_view enclosed) {
            // What is found is a part of the text: where it starts there says its part.
            const auto offset = static_cast<std::size_t>(enclosed.data() - text.data());
            report.step(addLine, [&] { results.add(kBetweenResults, enclosed, 0, offset); });
        },
        yield, matching);
}

RunOutcome runBetween(
    Workspace& workspace, std::string_view start, std::string_view end, RunObserver& observer)
{
    // The texts are checked before the list, so when both are wrong the user hears of the texts.
    if (start.empty() || end.empty())
        return endedBeforeReading(RunEnd::MissingTexts);
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    return runOverDocuments(workspace, DocumentTexts::Content::Text, observer,
        [&](const DocumentText& document, RunResults& results, StepReport& report) {
            extractBetween(
                document.text, start, end, results, report, [&] { observer.yield(); },
                workspace.matching());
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
