#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor {

// A document a run could not read, and why.
struct DocumentFailure {
    std::size_t index; // in the run, from 0
    std::string path;
    std::string reason;
};

// How a run over the document list ended.
enum class RunEnd {
    Completed, // every document was taken
    Stopped, // the observer asked it to stop; the results so far are kept
    NoDocuments, // the document list is empty: nothing was read
    MissingTexts, // a text the command needs is empty: nothing was read
    NoSets, // the text-sets command was given no sets: nothing was read
    BadNumberList, // an element of the line-number list is no line number: nothing was read
    BadExpression, // a search text or set is not a valid regular expression: nothing was read
};

// What a run did: the front-ends turn it into their messages and exit statuses.
struct RunOutcome {
    RunEnd end = RunEnd::Completed;
    std::size_t total = 0; // documents listed when the run started
    std::size_t documentsTaken = 0; // read, or found unreadable
    std::size_t resultsAdded = 0;
    std::vector<DocumentFailure> failures; // in list order
    std::string problem; // BadNumberList, BadExpression: what is wrong
};

// The outcome of a run that ended before reading anything.
inline RunOutcome endedBeforeReading(RunEnd end, std::string problem = {})
{
    RunOutcome outcome;
    outcome.end = end;
    outcome.problem = std::move(problem);
    return outcome;
}

} // namespace lindenmoor
