#pragma once

#include "common/run_outcome.h"
#include "extract/text_matching.h"

#include <functional>
#include <string>
#include <string_view>

namespace lindenmoor {

class RunObserver;
class RunResults;
class StepReport;
class Workspace;

// Every text between an occurrence of start and the next occurrence of end after it, case
// ignored (unless matching says otherwise) and the text taken as written; start and end are
// plain texts whatever matching says of expressions. The search goes on right after each
// start text, so enclosed texts may overlap; a start with no end after it gives nothing.
// found is called for each non-empty enclosed text, yield once for each start text handled.
void scanBetween(std::string_view text, std::string_view start, std::string_view end,
    const std::function<void(std::string_view)>& found, const std::function<void()>& yield = {},
    TextMatching matching = {});

// Adds the enclosed texts of one document as "Extract Between" does: with the document entry
// and one space in front when asked, and unless duplicates are kept, not when the bare text is
// listed already. yield runs once for each start text handled.
void extractBetween(std::string_view text, std::string_view start, std::string_view end,
    RunResults& results, StepReport& report, const std::function<void()>& yield = {},
    const TextMatching& matching = {});

// "Start Extracting" of the "Extract Between" window: an empty start or end text reads nothing
// (MissingTexts), nor does an empty list (NoDocuments); otherwise every document in list order,
// the observer given a chance to yield once for each start text handled.
RunOutcome runBetween(
    Workspace& workspace, std::string_view start, std::string_view end, RunObserver& observer);

// The help of "Extract Between", as one message.
std::string betweenHelpText();

} // namespace lindenmoor
