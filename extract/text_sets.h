#pragma once

#include "results/add_result.h"

#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class DocumentList;
class ExtractionHost;
class Platform;
class ResultTarget;
class StepReport;
class WordReader;

enum class SetElements {
    Lines, // every piece between carriage returns
    Paragraphs, // blocks between runs of two to sixteen carriage returns
};

// The elements of a document's text. Paragraphs: runs of six, five, four and three CRs each
// become two, one pass apiece, then the text is split at every pair. storage keeps the text
// the views point into.
std::vector<std::string_view> setElements(
    std::string_view text, SetElements kind, std::string& storage);

// Adds the elements of one document that contain any of the sets (already lower-cased), as
// the text-sets window does. host is told before each element and while it is matched.
void extractTextSets(std::string_view text, SetElements kind,
    const std::vector<std::string>& loweredSets, std::string_view entry,
    const ResultOptions& options, ResultTarget& results, StepReport& report, ExtractionHost& host);

// What a run of the text sets works with; sets, kind and options are taken when it starts.
struct TextSetRun {
    Platform& platform;
    WordReader& reader;
    const DocumentList& documents;
    ResultTarget& results;
    ResultOptions options;
    std::vector<std::string> sets = {};
    SetElements elements = SetElements::Lines;
    unsigned jobs = 1;
};

// What ended a run: the window stays open only when there were no documents.
enum class TextSetOutcome { NoDocuments, NoSets, Done };

// "Start Extracting" of the text-sets window: every element of every document, in order,
// that contains any of the sets (case ignored) is added with its source and a single space
// when asked; unless duplicates are kept, an element is added at most once and not at all
// when the entry it would make is listed already.
TextSetOutcome runTextSets(const TextSetRun& run, ExtractionHost& host, StepReport& report);

// The help of the text-sets window, as one message.
std::string textSetsHelpText();

} // namespace lindenmoor
