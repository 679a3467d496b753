#pragma once

#include "common/run_outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class RunObserver;
class RunResults;
class StepReport;
class Workspace;

// One line number of the comma-separated list: a whole number from 1 up, with spaces around
// it allowed. Throws Error saying why an element is not one.
int parseLineNumber(std::string_view element);

// The numbers of a comma-separated list, in its order; an empty list has none. Throws Error
// naming the first element that is no line number.
std::vector<int> parseLineNumberList(std::string_view list);

// Line number (from 1) of a document's laid-out lines, each followed by LF; a number past the
// last line gives the last line, as going to a line in a word processor does.
std::string_view laidOutLine(std::string_view lines, int number);

// Adds, from one document, the line of every number in list order, as results.
void extractLinesByNumber(std::string_view lines, const std::vector<int>& numbers,
    RunResults& results, StepReport& report);

// "Extract Lines By Number:" over every listed document, in list order. An empty document list
// reads nothing (NoDocuments). The number list is taken and checked once, before any document
// is read: an element that is no line number ends the run there (BadNumberList, with the
// reason). An empty number list reads every document and adds nothing.
RunOutcome runLineNumbers(Workspace& workspace, std::string_view numberList, RunObserver& observer);

// Every laid-out line of every listed document, in order.
RunOutcome runLaidOutLines(Workspace& workspace, RunObserver& observer);

// "Help >" beside the command.
std::string lineNumberHelpText();

} // namespace lindenmoor
