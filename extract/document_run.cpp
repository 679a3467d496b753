/*
 * Drives one command over the listed documents. The documents are read through DocumentTexts, and
 * each one that was read goes to the command's body together with a RunResults and a StepReport.
 * Each one that cannot be read is reported and kept in the outcome. For every document, RunResults
 * is given a way to name the part of the text that an offset falls in.
 */
#include "extract/document_run.h"

#include "common/run_observer.h"
#include "common/step_report.h"
#include "extract/workspace.h"
#include "results/run_results.h"

namespace lindenmoor {

RunOutcome runOverDocuments(Workspace& workspace, DocumentTexts::Content content,
    RunObserver& observer, const DocumentBody& body, std::size_t lineLimit)
{
    // Keeps the workspace busy until this function returns, so the windows refuse other commands
    // meanwhile.
    const Workspace::Run running(workspace);
    RunOutcome outcome;
    DocumentTexts texts(workspace.documents().texts(), workspace.provider(), workspace.jobs(),
        content, workspace.textParts(), lineLimit, &workspace.memoryCeiling());
    // No worker and a failure to report means the threads could not be started; the run still goes
    // on and the user is warned.
    if (texts.workers() == 0 && !texts.workerFailure().empty())
        observer.warning("Reading one document at a time: no reading thread could be started ("
            + texts.workerFailure() + ")");
    outcome.total = texts.count();
    RunResults results(workspace.resultTarget(), workspace.options(), observer);
    StepReport report({}, [&observer](const StepFailure& failure) {
        observer.stepFailed(failure.line, std::string(failure.what));
    });
    for (std::size_t i = 0; i < texts.count(); ++i) {
        // Stopping is checked only between documents, so a document already begun is finished.
        if (observer.stopRequested()) {
            outcome.end = RunEnd::Stopped;
            break;
        }
        const std::string& path = texts.path(i);
        observer.documentStarting(i, texts.count(), path);
        const DocumentRead document = texts.take(i, &observer);
        // Counted whether or not the document could be read.
        ++outcome.documentsTaken;
        if (document.read()) {
            results.beginDocument(i, path, [&document](std::size_t offset) {
                const TextStretch stretch = document.stretchAt(offset);
                // Only a comment stretch whose index lies within the document's comments gets an
                // author and date; any other stretch is named by its origin alone.
                if (stretch.origin != TextOrigin::Comment
                    || stretch.comment >= document.comments.size())
                    return RunResults::Part{textOriginName(stretch.origin)};
                const CommentDetails& comment = document.comments[stretch.comment];
                return RunResults::Part{
                    textOriginName(stretch.origin), comment.author, comment.date};
            });
            body(document, results, report);
        } else {
            observer.documentUnreadable(i, path, document.failure);
            outcome.failures.push_back({i, path, document.failure});
        }
        observer.documentFinished(i);
    }
    outcome.resultsAdded = results.added();
    return outcome;
}

} // namespace lindenmoor
