#pragma once

#include "extract/line_extraction.h"

#include "common/run_outcome.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

class RunObserver;
class RunResults;
class StepReport;
class Workspace;

enum class SetElements {
    Lines, // every piece between carriage returns
    Paragraphs, // blocks between runs of two to sixteen carriage returns
};

// The elements of a document's text. Paragraphs: runs of six, five, four and three CRs each
// become two, one pass apiece, then the text is split at every pair. storage keeps the text
// the views point into.
std::vector<std::string_view> setElements(
    std::string_view text, SetElements kind, std::string& storage);

// The sets looked for, each ready to be searched for.
class TextSetQuery {
public:
    // Throws Error when a set is not a valid expression.
    TextSetQuery(const std::vector<std::string>& sets, const TextMatching& matching = {});
    // Calls found once for each set the element holds, in the sets' order.
    void forEachSetIn(std::string_view element, const std::function<void()>& found);

private:
    std::vector<TextSearch> m_searches;
    std::string m_comparable; // an element as the searches compare it
};

// Adds the elements of one document that contain any of the sets, as the text-sets window
// does, each with its element number, once for each set it holds. yield runs before each
// element.
void extractTextSets(std::string_view text, SetElements kind, TextSetQuery& sets,
    RunResults& results, StepReport& report, const std::function<void()>& yield = {});

// "Start Extracting" of the text-sets window: an empty list reads nothing (NoDocuments), nor
// does an empty set list (NoSets); otherwise every element of every document, in order, that
// contains any of the sets (case ignored) is added with its source and a single space when
// asked; unless duplicates are kept, an element is added at most once and not at all when the
// entry it would make is listed already. The observer may yield before each element.
RunOutcome runTextSets(Workspace& workspace, const std::vector<std::string>& sets, SetElements kind,
    RunObserver& observer);

// The help of the text-sets window, as one message.
std::string textSetsHelpText();

} // namespace lindenmoor
