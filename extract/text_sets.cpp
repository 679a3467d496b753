/*
 * Runs text-set searches. Each document's text is cut into elements, either lines or paragraphs
 * between blank lines. Each element is offered to the results once for every search text it
 * contains. TextSetQuery builds one TextSearch per set up front, so an invalid expression ends the
 * run before any document is read. It also keeps scratch space for an element's comparable form.
 * extractTextSets loops over one document's elements. It yields to the observer before each one
 * and stops when the results say the document is full.
 */
#include "extract/text_sets.h"

#include "common/error.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "common/text.h"
#include "extract/document_run.h"
#include "extract/workspace.h"
#include "results/run_results.h"

namespace lindenmoor {

std::vector<std::string_view> setElements(
    std::string_view text, SetElements kind, std::string& storage)
{
    // Lines are split at every CR, and their views point into text itself.
    if (kind == SetElements::Lines)
        return splitAll(text, "\r");
    storage.assign(text);
    // Runs of three to six CRs become two, longest first; seven CRs, for example, become two CRs
    // and then one more, and the three-CR pass makes those two. The elements then view storage,
    // which must outlive them.
    for (const std::string_view run : {"\r\r\r\r\r\r", "\r\r\r\r\r", "\r\r\r\r", "\r\r\r"})
        storage = replaceAll(storage, run, "\r\r");
    return splitAll(storage, "\r\r");
}

TextSetQuery::TextSetQuery(const std::vector<std::string>& sets, const TextMatching& matching)
{
    // Every set is compiled here, so a bad expression throws from the constructor.
    m_searches.reserve(sets.size());
    for (const std::string& set : sets)
        m_searches.emplace_back(set, matching);
}

void TextSetQuery::forEachSetIn(std::string_view element, const std::function<void()>& found)
{
    // With no sets nothing is found; this also keeps front() from being called on an empty vector.
    if (m_searches.empty())
        return;
    // Every search of one matching compares the same form of the element: made once.
    const std::string_view comparable = m_searches.front().comparable(element, m_comparable);
    for (const TextSearch& search : m_searches)
        if (search.foundIn(comparable))
            found();
}

namespace {

// Where an element starts in the text when it is a part of it (a paragraph of lines joined
// is a copy): the offset that says what part of the document it comes from.
std::size_t offsetIn(std::string_view text, std::string_view element)
{
    // The pointer test tells a view into text from a copy: line elements lie inside text, while
    // paragraph elements lie in storage and get kNoOffset.
    const char* start = element.data();
    return start >= text.data() && start < text.data() + text.size()
        ? static_cast<std::size_t>(start - text.data())
        : RunResults::kNoOffset;
}

} // namespace

void extractTextSets(std::string_view text, SetElements kind, TextSetQuery& sets,
    RunResults& results, StepReport& report, const std::function<void()>& yield)
{
    const ResultOptions& options = results.options();
    // The reporting value depends on keepDuplicates and on whether source file names are shown.
    const int addLine = options.keepDuplicates ? (options.showSourceFilename ? 146 : 148)
                                               : (options.showSourceFilename ? 156 : 160);
    std::string storage;
    std::size_t number = 0;
    for (const std::string_view element : setElements(text, kind, storage)) {
        if (results.documentFull())
            return;
        ++number;
        // An empty yield function is skipped.
        if (yield)
            yield();
        // An expression that cannot be decided on this element is reported like a failing add.
        report.step(addLine, [&] {
            // The outer step catches a search that throws on this element. Each add has its own
            // inner step, so one failing add does not stop the other sets.
            sets.forEachSetIn(element, [&] {
                report.step(addLine, [&] {
                    results.add(kTextSetResults, element, number, offsetIn(text, element));
                });
            });
        });
    }
}

RunOutcome runTextSets(Workspace& workspace, const std::vector<std::string>& sets, SetElements kind,
    RunObserver& observer)
{
    // Reasons are checked in this order: no documents, then no sets, then a bad expression.
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    if (sets.empty())
        return endedBeforeReading(RunEnd::NoSets);
    std::optional<TextSetQuery> query;
    try {
        // The workspace's one matching applies to every set.
        query.emplace(sets, workspace.matching());
    } catch (const Error& error) {
        return endedBeforeReading(RunEnd::BadExpression, error.what());
    }
    return runOverDocuments(workspace, DocumentTexts::Content::Text, observer,
        [&](const DocumentText& document, RunResults& results, StepReport& report) {
            extractTextSets(
                document.text, kind, *query, results, report, [&] { observer.yield(); });
        });
}

std::string textSetsHelpText()
{
    // The help lines are joined with CR.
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
