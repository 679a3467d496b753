#pragma once

#include "results/add_result.h"

#include <functional>
#include <string>
#include <string_view>

namespace lindenmoor {

class DocumentList;
class ExtractionHost;
class Platform;
class ResultTarget;
class StepReport;
class WordReader;

// Every text between an occurrence of start and the next occurrence of end after it, case
// ignored and the text taken as written. The search goes on right after each start text, so
// enclosed texts may overlap; a start with no end after it gives nothing. found is called
// for each non-empty enclosed text, yield once for each start text handled.
void scanBetween(std::string_view text, std::string_view start, std::string_view end,
    const std::function<void(std::string_view)>& found, const std::function<void()>& yield = {});

// Adds the enclosed texts of one document as "Extract Between" does: with the document entry
// and one space in front when asked, and unless duplicates are kept, not when the bare text is
// listed already. yield runs once for each start text handled.
void extractBetween(std::string_view text, std::string_view start, std::string_view end,
    std::string_view entry, const ResultOptions& options, ResultTarget& results, StepReport& report,
    const std::function<void()>& yield = {});

// What a run of "Extract Between" works with; texts and options are taken when it starts.
struct BetweenRun {
    Platform& platform;
    WordReader& reader;
    const DocumentList& documents;
    ResultTarget& results;
    ResultOptions options;
    std::string start;
    std::string end;
    unsigned jobs = 1;
};

// "Start Extracting" of the "Extract Between" window: refuses empty texts and an empty list
// with their messages, then scans every document in list order, adding each enclosed text
// with its source and a single space when asked, and the bare-text duplicate test.
void runBetween(const BetweenRun& run, ExtractionHost& host, StepReport& report);

// The help of "Extract Between", as one message.
std::string betweenHelpText();

} // namespace lindenmoor
