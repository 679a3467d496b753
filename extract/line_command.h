#pragma once

#include "extract/line_extraction.h"

#include <string_view>

namespace lindenmoor {

class DocumentList;
class Platform;
class ResultTarget;
class RunMonitor;
class StepReport;
class WordReader;

// What one run of a line command works with; the options are taken when it starts.
struct LineCommandRun {
    Platform& platform;
    WordReader& reader;
    const DocumentList& documents;
    ResultTarget& results;
    ResultOptions options;
    unsigned jobs = 1; // documents read at once
    RunMonitor* monitor = nullptr; // the window's progress and Cancel, if any
};

// "Extract All Lines", "Extract All Lines Containing This Text:" and "Extract All Lines Not
// Contain. This Text:": every listed document in list order, its results after those already
// listed. Says "No files added." for an empty list, stops when the user would rather close a
// running word processor, and ends with "Done." (all but the not-containing command) unless
// the user stopped it, which keeps the results so far.
void runLineCommand(
    LineFilter filter, std::string_view searchText, const LineCommandRun& run, StepReport& report);

} // namespace lindenmoor
