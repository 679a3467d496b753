#pragma once

#include "common/platform.h"
#include "common/run_outcome.h"

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// Where the documents a run could not read are reported: the reader's procedure and step for
// the commands that read text, the line-number command's own for the one that lays out.
struct UnreadableReportPlace {
    std::string procedure;
    int line;
};
UnreadableReportPlace readerReportPlace();

// The error report of one document a run could not read, as the reader reports it: its
// reason, then its path after the report.
std::string unreadableReport(const DocumentFailure& failure, const UnreadableReportPlace& place);

// The report of several: the count and the folder they share said once, then each document
// within that folder with its reason, then where they failed.
ListReportRequest unreadableListReport(
    const std::vector<DocumentFailure>& failures, const UnreadableReportPlace& place);

// What a window says when its run is over: the report of the documents that could not be
// read, if any, and, when the user pressed Cancel, how far the run went; or why a search text
// was refused before anything was read.
void tellRunEnd(Platform& platform, const RunOutcome& outcome, const UnreadableReportPlace& place,
    bool cancelledByUser);

} // namespace lindenmoor
