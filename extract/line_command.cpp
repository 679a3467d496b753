/*
 * Runs a line filter over every listed document. An empty list ends the run before reading.
 * Otherwise the query is built once from the filter, the search text and the workspace's matching;
 * an Error from building it ends the run as BadExpression with its message. Each document's text
 * and row ends then go to extractLines.
 */
#include "extract/line_command.h"

#include "extract/document_run.h"
#include "extract/workspace.h"

#include "common/error.h"

#include <optional>

namespace lindenmoor {

RunOutcome runLines(
    Workspace& workspace, LineFilter filter, std::string_view searchText, RunObserver& observer)
{
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    std::optional<LineQuery> query;
    try {
        query.emplace(filter, searchText, workspace.matching());
    } catch (const Error& error) {
        return endedBeforeReading(RunEnd::BadExpression, error.what());
    }
    return runOverDocuments(workspace, DocumentTexts::Content::Text, observer,
        [&](const DocumentText& document, RunResults& results, StepReport& report) {
            extractLines(document.text, document.rowEnds, *query, results, report);
        });
}

} // namespace lindenmoor
