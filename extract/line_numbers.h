#pragma once

#include "results/add_result.h"

#include <functional>
#include <string>
#include <string_view>

namespace lindenmoor {

class DocumentList;
class Platform;
class ResultTarget;
class RunMonitor;
class StepReport;
class WordReader;

// One line number of the comma-separated list: a whole number from 1 up, with spaces around
// it allowed. Throws Error saying why an element is not one.
int parseLineNumber(std::string_view element);

// Line number (from 1) of a document's laid-out lines, each followed by LF; a number past the
// last line gives the last line, as going to a line in a word processor does.
std::string_view laidOutLine(std::string_view lines, int number);

// Adds, from one document, the line of every element of numberList, in list order, as
// results; an element that is not a line number is reported (step 128) and adds nothing.
void extractLinesByNumber(std::string_view lines, std::string_view numberList,
    std::string_view documentEntry, const ResultOptions& options, ResultTarget& results,
    StepReport& report);

// What one run of "Extract Lines By Number:" works with.
struct LineNumberRun {
    Platform& platform;
    WordReader& reader;
    const DocumentList& documents;
    ResultTarget& results;
    ResultOptions options;
    std::string numberList; // as the user gave it when the run started
    unsigned jobs = 1;
    RunMonitor* monitor = nullptr; // the window's progress and Cancel, if any
};

// "Extract Lines By Number:" over every listed document, in list order, ending with "Done."
// unless the user stopped it. A document that cannot be read is reported once (step 120) and
// adds nothing. The number list is taken once, when the run starts, so that editing it
// during a long run cannot mix two lists.
void runLineNumberCommand(const LineNumberRun& run, StepReport& report);

// "Help >" beside the command.
std::string lineNumberHelpText();

} // namespace lindenmoor
