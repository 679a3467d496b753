#pragma once

#include "common/run_outcome.h"
#include "extract/line_extraction.h"

#include <string_view>

namespace lindenmoor {

class RunObserver;
class Workspace;

// "Extract All Lines", "Extract All Lines Containing This Text:" and "Extract All Lines Not
// Contain. This Text:": the lines of every listed document, in list order, after the results
// already listed. An empty list reads nothing (NoDocuments).
RunOutcome runLines(
    Workspace& workspace, LineFilter filter, std::string_view searchText, RunObserver& observer);

} // namespace lindenmoor
