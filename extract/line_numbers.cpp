/*
 * Takes a comma-separated list of line numbers and picks those lines out of each document's
 * laid-out text, in which lines end with LF. The list is parsed once, before any document is read.
 * runLineNumbers and runLaidOutLines first check that documents are listed. They then hand
 * runOverDocuments a callback that adds one document's lines to the results it gives. A number
 * past a document's last line resolves to that last line rather than being skipped.
 */
#include "extract/line_numbers.h"

#include "common/error.h"
#include "common/step_report.h"
#include "common/text.h"
#include "extract/document_run.h"
#include "extract/workspace.h"
#include "results/run_results.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace lindenmoor {

int parseLineNumber(std::string_view element)
{
    // Spaces on both sides are trimmed; an element of spaces only becomes empty and is reported as
    // a type mismatch.
    const auto first = element.find_first_not_of(' ');
    const auto last = element.find_last_not_of(' ');
    const std::string_view digits = first == std::string_view::npos
        ? std::string_view()
        : element.substr(first, last - first + 1);
    std::string_view unsigned_digits = digits;
    // from_chars takes no leading '+', so it is removed here; a '-' stays, parses as a negative
    // number and is refused below as less than 1.
    if (unsigned_digits.starts_with('+'))
        unsigned_digits.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(
        unsigned_digits.data(), unsigned_digits.data() + unsigned_digits.size(), number);
    // The end-pointer test catches trailing text such as "3 4" or "12x": parsing stops before it.
    if (digits.empty() || error == std::errc::invalid_argument
        || end != unsigned_digits.data() + unsigned_digits.size())
        throw Error("Type mismatch: \"" + std::string(element) + "\" is not a line number");
    // A value that fits long long but not int, and one that fits neither, are both reported as
    // overflow.
    if (error == std::errc::result_out_of_range || number > INT_MAX)
        throw Error(
            "Overflow: " + std::string(element) + " is past the last line number there can be");
    if (number < 1)
        throw Error("Line numbers start at 1, not " + std::to_string(number));
    return static_cast<int>(number);
}

std::string_view laidOutLine(std::string_view lines, int number)
{
    std::size_t start = 0;
    for (int line = 1; line < number; ++line) {
        const std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos || end + 1 >= lines.size())
            break; // past the last line: stay on it
        start = end + 1;
    }
    // An empty text gives an empty line for every number.
    const std::size_t end = lines.find('\n', start);
    return lines.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::vector<int> parseLineNumberList(std::string_view list)
{
    std::vector<int> numbers;
    // An empty list gives no numbers instead of going through parseLineNumber.
    if (list.empty())
        return numbers;
    for (const std::string_view element : splitAll(list, ","))
        numbers.push_back(parseLineNumber(element));
    return numbers;
}

void extractLinesByNumber(std::string_view lines, const std::vector<int>& numbers,
    RunResults& results, StepReport& report)
{
    // The reporting value depends only on whether source file names are shown.
    const int addLine = results.options().showSourceFilename ? 162 : 164;
    for (const int number : numbers) {
        // Repeated and unordered numbers are each extracted, in list order.
        const std::string_view line = laidOutLine(lines, number);
        report.step(addLine,
            [&] { results.add(kMainWindowResults, line, static_cast<std::size_t>(number)); });
    }
}

RunOutcome runLineNumbers(Workspace& workspace, std::string_view numberList, RunObserver& observer)
{
    // Checked before the list is parsed, so an empty document list is reported even when the
    // number list is bad.
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    std::vector<int> numbers;
    try {
        numbers = parseLineNumberList(numberList);
    } catch (const Error& error) {
        return endedBeforeReading(RunEnd::BadNumberList, error.what());
    }
    // No line past the last number asked for is laid out: a number past a document's last
    // line gives its last line, which a document with fewer lines gives in full.
    const std::size_t lineLimit = numbers.empty()
        ? 0
        : static_cast<std::size_t>(*std::max_element(numbers.begin(), numbers.end()));
    // The limit is the largest number asked for: "1,3,40" gives 40, and an empty list gives 0.
    return runOverDocuments(
        workspace, DocumentTexts::Content::Lines, observer,
        [&](const DocumentText& laidOut, RunResults& results, StepReport& report) {
            extractLinesByNumber(laidOut.text, numbers, results, report);
        },
        lineLimit);
}

RunOutcome runLaidOutLines(Workspace& workspace, RunObserver& observer)
{
    if (workspace.documents().count() == 0)
        return endedBeforeReading(RunEnd::NoDocuments);
    return runOverDocuments(workspace, DocumentTexts::Content::Lines, observer,
        [&](const DocumentText& laidOut, RunResults& results, StepReport& report) {
            const std::string_view lines = laidOut.text;
            std::size_t number = 0;
            // A final LF ends the loop without adding an empty line, because start then equals the
            // size.
            for (std::size_t start = 0; start < lines.size();) {
                const std::size_t end = lines.find('\n', start);
                // When no LF is left, end - start is far past the size and substr clamps it to the
                // rest of the text.
                const std::string_view line = lines.substr(start, end - start);
                // Empty lines are numbered and added too.
                ++number;
                report.step(164, [&] { results.add(kMainWindowResults, line, number); });
                start = end == std::string_view::npos ? lines.size() : end + 1;
            }
        });
}

std::string lineNumberHelpText()
{
    // The help lines are joined with CR, not LF.
    return joinWith(
        {
            "If one of the files has this for content:",
            "",
            "A",
            "B",
            "C",
            "D",
            "E",
            "F",
            "G",
            "",
            "and your input is: 1,3,4",
            "",
            "then ",
            "",
            "A",
            "C",
            "D",
            "",
            "will be extracted.",
            "",
            "The same lines will be extracted throughout all the files you add to the list.",
        },
        "\r");
}

} // namespace lindenmoor
