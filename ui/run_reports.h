#pragma once

#include "common/run_outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class Platform;

// Where the documents a run could not read are reported: the reader's procedure and step for
// the commands that read text, the line-number command's own for the one that lays out.
struct UnreadableReportPlace {
    std::string procedure;
    int line;
};
UnreadableReportPlace readerReportPlace();

// The one error report of the documents a run could not read: one document as the reader
// reports it (its reason, then its path after the report); several as a list of each with
// its reason, the first 20 and then how many more.
std::string unreadableReport(
    const std::vector<DocumentFailure>& failures, const UnreadableReportPlace& place);

// What a window says when its run is over: the report of the documents that could not be
// read, if any, and, when the user pressed Cancel, how far the run went; or why a search text
// was refused before anything was read.
void tellRunEnd(Platform& platform, const RunOutcome& outcome, const UnreadableReportPlace& place,
    bool cancelledByUser);

} // namespace lindenmoor
