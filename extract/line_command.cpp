#include "extract/line_command.h"

#include "common/messages.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "word/document_texts.h"
#include "word/word_reader.h"

namespace lindenmoor {

namespace {

// The numbers the error report gives the steps that differ between the three commands.
struct Steps {
    int noFilesMessage;
    int doneMessage; // 0: the command says nothing at the end
};

Steps stepsOf(LineFilter filter)
{
    switch (filter) {
    case LineFilter::All:
        return {140, 138};
    case LineFilter::Containing:
        return {138, 136};
    case LineFilter::NotContaining:
        return {136, 0};
    }
    return {};
}

} // namespace

void runLineCommand(
    LineFilter filter, std::string_view searchText, const LineCommandRun& run, StepReport& report)
{
    const Steps steps = stepsOf(filter);
    if (run.documents.count() == 0) {
        report.step(steps.noFilesMessage, [&] { showMessage(run.platform, "No files added."); });
        return;
    }
    bool cancelled = false;
    report.step(104, [&] { cancelled = run.reader.AskCancelForRunningWord(); });
    if (cancelled)
        return;

    WordReader& reader = run.reader;
    DocumentTexts texts(run.documents.texts(), reader.provider(), run.jobs,
        [&reader](const std::string& path, const std::string& description) {
            reader.reportUnreadable(path, description);
        });
    const LineQuery query(filter, searchText);
    const bool complete = takeEach(texts, run.monitor, [&](std::size_t i, const std::string& text) {
        extractLines(text, query, texts.path(i), run.options, run.results, report);
    });
    if (complete && steps.doneMessage)
        report.step(steps.doneMessage, [&] { showMessage(run.platform, "Done."); });
}

} // namespace lindenmoor
