#include "cli/cli.h"

#include "cli/cli_arguments.h"
#include "common/file_exists.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "documents/folder_commands.h"
#include "extract/between_extraction.h"
#include "extract/line_command.h"
#include "extract/line_numbers.h"
#include "extract/text_sets.h"
#include "extract/workspace.h"
#include "results/column_list.h"
#include "results/result_output.h"
#include "results/result_target.h"
#include "word/document_text_provider.h"

#include <filesystem>
#include <ostream>
#include <unordered_set>

namespace lindenmoor {

namespace {

constexpr const char* kUsage = R"(Usage: lindenmoor-cli COMMAND [TEXT...] [OPTIONS] PATH...

Pulls text out of word-processor documents (.docx, .docm, .dotx, .dotm, .doc,
.rtf, .odt and plain text) the way Lindenmoor's windows do, and writes it to
standard output.

Commands:
  text FILE                  the document's text exactly as read: paragraphs end
                             with CR, table cells and rows with CR and character 7,
                             footnotes follow the main text, each with one space
  lines PATH...              every line (paragraph) of every document
  containing TEXT PATH...    the lines that contain TEXT, ignoring case
  not-containing TEXT PATH...
                             the lines that do not contain TEXT, ignoring case
  between START END PATH...  everything between START and the next END, repeatedly,
                             ignoring case (the search goes on right after START)
  numbers LIST PATH...       the laid-out lines (as a word processor shows them on
                             the page) whose numbers LIST gives, separated by
                             commas, in that order: "1,3,4"; a number past the
                             last line gives the last line
  layout PATH...             every laid-out line of every document
  sets --set TEXT [--set TEXT...] PATH...
                             the lines (or, with --paragraph, paragraphs: blocks
                             between empty lines) that contain any of the texts

Each result is written on a line of its own; a CR inside a result becomes a space.
Documents are read in the order given. A PATH that is a folder is scanned with
every folder below it: the folder's own files first, then each level of
subfolders, in name order; hidden folders and files whose names start with "~"
are left out.

Options (anywhere before a "--" that ends them; TEXT comes right after COMMAND):
  --source        put each result's document path in front of it: with ", " for
                  the line commands, with one space for between and sets
  --keep-duplicates
                  between and sets: keep results equal to one given already
                  (otherwise each is given once)
  --paragraph     sets: paragraphs rather than lines
  --ext PATTERN   in folders, take files whose extension matches PATTERN ("*"
                  and "?" are wildcards, case is ignored); may be repeated;
                  the default is do* (.doc, .docx, .docm, .dot, ...)
  -o FILE, --output FILE
                  write the results to FILE as "Save Results As Text File" does
                  (each line ended by CR LF, a CR inside a result as a space)
                  instead of to standard output
  --comma FILE    write the results to FILE comma-delimited, as "Save As
                  Comma Delimited" does
  --force         replace FILE when it exists; without it the run stops before
                  reading any document
  --jobs N        read N documents at once (default: one per hardware thread);
                  results still come out in document order
  -h, --help      show this text

Exit status: 0 when every document was read, 1 when some could not be (each is
named on standard error), 2 for a usage error.
)";

// Where a command line run's results go when they are written as they come: nowhere but the
// output, remembered only for a command whose duplicate test needs them.
class StreamedResults final : public ResultTarget {
public:
    explicit StreamedResults(bool remember)
        : m_remember(remember)
    {
    }
    bool isListed(std::string_view text) const override
    {
        return m_seen.contains(std::string(text));
    }
    void append(std::string_view text) override
    {
        if (m_remember)
            m_seen.emplace(text);
    }

private:
    bool m_remember;
    std::unordered_set<std::string> m_seen;
};

// What the command line makes of a run: each result on a line of standard output (when
// results are not saved to files), and each document that could not be read, and each
// failed step, as a line on standard error.
class CliObserver final : public RunObserver {
public:
    CliObserver(std::ostream& out, std::ostream& err, bool printResults)
        : m_out(out)
        , m_err(err)
        , m_printResults(printResults)
    {
    }
    ~CliObserver() override { flush(); }

    void resultAdded(const AddedResult& result) override
    {
        if (!m_printResults)
            return;
        const std::size_t start = m_pending.size();
        m_pending.append(result.entry);
        for (std::size_t cr = m_pending.find('\r', start); cr != std::string::npos;
             cr = m_pending.find('\r', cr + 1))
            m_pending[cr] = ' ';
        m_pending.push_back('\n');
        if (m_pending.size() >= kFlushBytes)
            flush();
    }
    void documentUnreadable(
        std::size_t, const std::string& path, const std::string& reason) override
    {
        flush(); // the results before it come first
        m_err << "lindenmoor-cli: " << path << ": " << reason << '\n';
    }
    void stepFailed(int, const std::string& what) override
    {
        flush();
        m_failed = true;
        m_err << "lindenmoor-cli: " << what << '\n';
    }

    void flush()
    {
        m_out.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
        m_pending.clear();
    }
    bool failed() const noexcept { return m_failed; }

private:
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    std::ostream& m_out;
    std::ostream& m_err;
    bool m_printResults;
    std::string m_pending;
    bool m_failed = false;
};

bool isFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(
        std::filesystem::path(std::u8string(path.begin(), path.end())), error);
}

std::vector<std::string> filePatterns(const CliArguments& arguments)
{
    std::vector<std::string> patterns;
    for (const std::string& extension : arguments.extensions)
        patterns.push_back("*." + extension);
    if (patterns.empty())
        patterns.push_back("*.do*");
    return patterns;
}

LineFilter lineFilterOf(const std::string& command)
{
    if (command == "containing")
        return LineFilter::Containing;
    if (command == "not-containing")
        return LineFilter::NotContaining;
    return LineFilter::All;
}

// "text": the one document's text exactly as read.
int writeDocumentText(const std::string& path, std::ostream& out, std::ostream& err)
{
    if (isFolder(path)) {
        err << "lindenmoor-cli: " << path << " is a folder; text takes exactly one file\n";
        return 2;
    }
    NativeTextProvider provider;
    try {
        const std::string text = provider.documentText(path);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return 0;
    } catch (const std::exception& error) {
        err << "lindenmoor-cli: " << path << ": " << describeError(error) << '\n';
        return 1;
    }
}

RunOutcome runCommand(Workspace& workspace, const CliArguments& arguments, RunObserver& observer)
{
    const std::string& command = arguments.command;
    if (command == "between")
        return runBetween(workspace, arguments.texts[0], arguments.texts[1], observer);
    if (command == "sets")
        return runTextSets(workspace, arguments.sets,
            arguments.paragraphs ? SetElements::Paragraphs : SetElements::Lines, observer);
    if (command == "numbers")
        return runLineNumbers(workspace, arguments.texts[0], observer);
    if (command == "layout")
        return runLaidOutLines(workspace, observer);
    return runLines(workspace, lineFilterOf(command),
        arguments.texts.empty() ? std::string_view() : arguments.texts.front(), observer);
}

// Saves the results the run kept to the files asked for, as the windows save them.
void saveFiles(Workspace& workspace, const CliArguments& arguments, CliObserver& observer)
{
    const ResultsColumns results(workspace.results());
    if (!arguments.textFile.empty())
        saveTextFile(results, arguments.textFile, workspace.fileChannel(), observer);
    if (!arguments.commaFile.empty()) {
        try {
            saveCommaDelimited(results, arguments.commaFile, workspace.fileChannel(), observer);
        } catch (const std::exception& error) {
            observer.stepFailed(0, describeError(error));
        }
    }
}

int run(const CliArguments& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.command == "text")
        return writeDocumentText(arguments.paths.front(), out, err);
    for (const std::string* file : {&arguments.textFile, &arguments.commaFile})
        if (!file->empty() && !arguments.force && fileExists(*file)) {
            err << "lindenmoor-cli: " << *file << " exists; add --force to replace it\n";
            return 1;
        }

    NativeTextProvider provider;
    Workspace workspace(provider, arguments.jobs);
    workspace.options()
        = {.showSourceFilename = arguments.showSource, .keepDuplicates = arguments.keepDuplicates};
    const bool toFiles = !arguments.textFile.empty() || !arguments.commaFile.empty();
    StreamedResults streamed(!arguments.keepDuplicates);
    if (!toFiles)
        workspace.setResultTarget(&streamed);
    CliObserver observer(out, err, !toFiles);

    const FolderOutcome added
        = addPaths(workspace.documents(), arguments.paths, filePatterns(arguments), observer);
    for (const std::string& folder : added.unreadable)
        err << "lindenmoor-cli: " << folder << ": the folder could not be read and was skipped\n";

    const RunOutcome outcome = runCommand(workspace, arguments, observer);
    observer.flush();
    switch (outcome.end) {
    case RunEnd::NoDocuments:
        err << "lindenmoor-cli: No files added.\n";
        return 1;
    case RunEnd::BadNumberList:
        err << "lindenmoor-cli: " << outcome.problem << '\n';
        return 2;
    default:
        break;
    }
    if (toFiles)
        saveFiles(workspace, arguments, observer);
    out.flush();
    return outcome.failures.empty() && !observer.failed() ? 0 : 1;
}

} // namespace

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    CliArguments parsed;
    try {
        parsed = parseCliArguments(arguments);
    } catch (const UsageError& error) {
        err << "lindenmoor-cli: " << error.message << "\n\n" << kUsage;
        return 2;
    }
    if (parsed.help) {
        out << kUsage;
        return 0;
    }
    try {
        return run(parsed, out, err);
    } catch (const std::exception& error) {
        err << "lindenmoor-cli: " << describeError(error) << '\n';
        return 1;
    }
}

} // namespace lindenmoor
