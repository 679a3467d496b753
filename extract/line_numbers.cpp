#include "extract/line_numbers.h"

#include "common/error.h"
#include "common/messages.h"
#include "common/step_report.h"
#include "common/text.h"
#include "documents/document_list.h"
#include "word/document_texts.h"
#include "word/word_reader.h"

#include <charconv>
#include <climits>

namespace lindenmoor {

namespace {
// The step that opens each document.
constexpr int kOpenStep = 120;
} // namespace

int parseLineNumber(std::string_view element)
{
    const auto first = element.find_first_not_of(' ');
    const auto last = element.find_last_not_of(' ');
    const std::string_view digits = first == std::string_view::npos
        ? std::string_view()
        : element.substr(first, last - first + 1);
    std::string_view unsigned_digits = digits;
    if (unsigned_digits.starts_with('+'))
        unsigned_digits.remove_prefix(1);
    long long number = 0;
    const auto [end, error] = std::from_chars(
        unsigned_digits.data(), unsigned_digits.data() + unsigned_digits.size(), number);
    if (digits.empty() || error == std::errc::invalid_argument
        || end != unsigned_digits.data() + unsigned_digits.size())
        throw Error("Type mismatch: \"" + std::string(element) + "\" is not a line number");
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
    const std::size_t end = lines.find('\n', start);
    return lines.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

void extractLinesByNumber(std::string_view lines, std::string_view numberList,
    std::string_view documentEntry, const ResultOptions& options, ResultTarget& results,
    StepReport& report)
{
    if (numberList.empty())
        return;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = numberList.find(',', start);
        const std::string_view element = numberList.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::string_view line;
        if (report.step(128, [&] { line = laidOutLine(lines, parseLineNumber(element)); })) {
            const int step = options.showSourceFilename ? 162 : 164;
            report.step(step,
                [&] { addResult(results, options, kMainWindowResults, documentEntry, line); });
        }
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
}

void runLineNumberCommand(const LineNumberRun& run, StepReport& report)
{
    if (run.documents.count() == 0) {
        report.step(182, [&] { showMessage(run.platform, "No files added."); });
        return;
    }
    bool cancelled = false;
    report.step(106, [&] { cancelled = run.reader.AskCancelForRunningWord(); });
    if (cancelled)
        return;

    bool unreadable = false;
    DocumentTexts documents(
        run.documents.texts(), run.reader.provider(), run.jobs,
        [&](const std::string& path, const std::string& description) {
            unreadable = true;
            showErrorReport(run.platform,
                formatStepReport(
                    report.procedure(), kOpenStep, description, "\r\n\r\nfile1:" + path));
        },
        DocumentTexts::Content::Lines);
    const bool complete
        = takeEach(documents, run.monitor, [&](std::size_t i, const std::string& lines) {
              if (unreadable) {
                  unreadable = false;
                  return; // one report, and no lines to take from it
              }
              std::string numberList;
              report.step(124, [&] { numberList = run.numberList; });
              extractLinesByNumber(
                  lines, numberList, documents.path(i), run.options, run.results, report);
          });
    if (!complete)
        return;
    report.step(180, [&] { showMessage(run.platform, "Done."); });
}

std::string lineNumberHelpText()
{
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
