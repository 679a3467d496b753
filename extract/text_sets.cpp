#include "extract/text_sets.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "common/text.h"
#include "documents/document_list.h"
#include "extract/extraction_host.h"
#include "word/document_texts.h"
#include "word/word_reader.h"

namespace lindenmoor {

std::vector<std::string_view> setElements(
    std::string_view text, SetElements kind, std::string& storage)
{
    if (kind == SetElements::Lines)
        return splitAll(text, "\r");
    storage.assign(text);
    for (const std::string_view run : {"\r\r\r\r\r\r", "\r\r\r\r\r", "\r\r\r\r", "\r\r\r"})
        storage = replaceAll(storage, run, "\r\r");
    return splitAll(storage, "\r\r");
}

void extractTextSets(std::string_view text, SetElements kind,
    const std::vector<std::string>& loweredSets, std::string_view entry,
    const ResultOptions& options, ResultTarget& results, StepReport& report, ExtractionHost& host)
{
    const int addLine = options.keepDuplicates ? (options.showSourceFilename ? 146 : 148)
                                               : (options.showSourceFilename ? 156 : 160);
    std::string storage;
    std::string lowered;
    for (const std::string_view element : setElements(text, kind, storage)) {
        host.yield();
        host.setResultsEnabled(false);
        lowerCaseInto(lowered, element);
        for (const std::string& set : loweredSets) {
            if (lowered.find(set) == std::string::npos)
                continue;
            report.step(
                addLine, [&] { addResult(results, options, kTextSetResults, entry, element); });
        }
        host.setResultsEnabled(true);
    }
}

TextSetOutcome runTextSets(const TextSetRun& run, ExtractionHost& host, StepReport& report)
{
    if (run.documents.count() == 0) {
        report.step(184, [&] { showMessage(run.platform, "No files added."); });
        return TextSetOutcome::NoDocuments;
    }
    host.setBusy(true);
    if (run.sets.empty()) {
        host.setBusy(false);
        report.step(176,
            [&] { showMessage(run.platform, "Fill out combobox text to use to extract lines."); });
        report.step(180, [&] { host.setResultsCaption("Results"); });
        return TextSetOutcome::NoSets;
    }
    std::vector<std::string> loweredSets;
    for (const std::string& set : run.sets)
        loweredSets.push_back(lowerCase(set));
    WordReader& reader = run.reader;
    DocumentTexts texts(run.documents.texts(), reader.provider(), run.jobs,
        [&reader](const std::string& path, const std::string& description) {
            reader.reportUnreadable(path, description);
        });
    for (std::size_t i = 0; i < texts.count(); ++i) {
        const std::string& entry = texts.path(i);
        report.step(110, [&] { host.setResultsCaption("Results - Looking at: " + entry); });
        host.setBusy(true);
        const std::string text = texts.take(i);
        extractTextSets(
            text, run.elements, loweredSets, entry, run.options, run.results, report, host);
    }
    host.mainPointerNormal();
    host.setBusy(false);
    report.step(180, [&] { host.setResultsCaption("Results"); });
    return TextSetOutcome::Done;
}

std::string textSetsHelpText()
{
    return joinWith(
        {
            "A text set is a set of words or characters.",
            "",
            "Add what you want to search for into the set by selecting \"Add Text\"",
            "",
            "Sample Execution:",
            "",
            "Sample File:",
            "",
            "A door just opened on a street--",
            "   I, lost, was passing by--",
            "An instant 's width of warmth disclosed",
            "   And wealth, and company.",
            "",
            "The door as sudden shut, and I,",
            "   I, lost, was passing by,--",
            "Lost doubly, but by contrast most,",
            "   Enlightening misery.",
            "",
            "- Emily Dickinson",
            "",
            "Containing Text:",
            "",
            "i",
            "width",
            "misery",
            "",
            "Results:",
            "",
            "I, lost, was passing by--",
            "An instant 's width of warmth disclosed",
            "The door as suddent shut, and I,",
            "I, lost, was passing by,--",
            "Enlightening misery.",
        },
        "\r");
}

} // namespace lindenmoor
