#pragma once

#include "common/run_outcome.h"
#include "word/document_texts.h"

#include <functional>
#include <string_view>

namespace lindenmoor {

class RunObserver;
class RunResults;
class StepReport;
class Workspace;

// What a command does with one document that was read: its text and where its rows end (or
// its laid-out lines), the results it adds, and the numbered steps that fail.
using DocumentBody
    = std::function<void(const DocumentText& document, RunResults& results, StepReport& report)>;

// Runs body over every document of the workspace's list, in list order, while the documents
// after it are read ahead on the workspace's jobs; its results go to the workspace's result
// target with the options as they stand when the run starts. The observer hears of every
// document and result and may stop the run before any document. A document that cannot be
// read is told to the observer and kept in the outcome; body never sees it. The workspace is
// busy meanwhile. Laid-out lines are laid out up to lineLimit.
RunOutcome runOverDocuments(Workspace& workspace, DocumentTexts::Content content,
    RunObserver& observer, const DocumentBody& body, std::size_t lineLimit = kEveryLine);

} // namespace lindenmoor
