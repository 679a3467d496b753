#include "cli/cli.h"

#include "cli/cli_arguments.h"
#include "common/file_exists.h"
#include "common/path.h"
#include "common/step_report.h"
#include "common/text.h"
#include "documents/folder_scan.h"
#include "extract/between_extraction.h"
#include "extract/extraction_host.h"
#include "extract/line_extraction.h"
#include "extract/line_numbers.h"
#include "extract/text_sets.h"
#include "results/column_list.h"
#include "results/result_output.h"
#include "results/result_target.h"
#include "results/results_list.h"
#include "word/document_text_provider.h"
#include "word/document_texts.h"

#include <algorithm>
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

// Writes results as they come, one per line. Remembers them only for a command whose
// duplicate test needs them.
class OutputResults final : public ResultTarget {
public:
    OutputResults(std::ostream& out, bool remember)
        : m_out(out)
        , m_remember(remember)
    {
    }

    bool isListed(std::string_view text) const override
    {
        return m_seen.contains(std::string(text));
    }

    ~OutputResults() override { flush(); }

    void append(std::string_view text) override
    {
        const std::size_t start = m_pending.size();
        m_pending.append(text);
        for (std::size_t cr = m_pending.find('\r', start); cr != std::string::npos;
             cr = m_pending.find('\r', cr + 1))
            m_pending[cr] = ' ';
        m_pending.push_back('\n');
        if (m_pending.size() >= kFlushBytes)
            flush();
        if (m_remember)
            m_seen.emplace(text);
    }

    void flush()
    {
        m_out.write(m_pending.data(), static_cast<std::streamsize>(m_pending.size()));
        m_pending.clear();
    }

private:
    static constexpr std::size_t kFlushBytes = 64 * 1024;

    std::ostream& m_out;
    std::string m_pending;
    bool m_remember;
    std::unordered_set<std::string> m_seen;
};

std::vector<std::string> documentPaths(const CliArguments& arguments, std::ostream& err)
{
    std::vector<std::string> patterns;
    for (const std::string& extension : arguments.extensions)
        patterns.push_back("*." + extension);
    if (patterns.empty())
        patterns.push_back("*.do*");

    std::vector<std::string> paths;
    for (const std::string& path : arguments.paths) {
        std::error_code error;
        if (!std::filesystem::is_directory(
                std::filesystem::path(std::u8string(path.begin(), path.end())), error)) {
            paths.push_back(path);
            continue;
        }
        const FolderScan scan = scanFolders(path);
        for (const std::string& folder : scan.unreadable)
            err << "lindenmoor-cli: " << folder
                << ": the folder could not be read and was skipped\n";
        for (const std::string& folder : scan.folders) {
            std::vector<std::string> names;
            for (const std::string& pattern : patterns)
                for (std::string& name : listFolderFiles(folder, pattern))
                    names.push_back(std::move(name));
            std::sort(names.begin(), names.end());
            names.erase(std::unique(names.begin(), names.end()), names.end());
            for (const std::string& name : names)
                if (!name.starts_with('~'))
                    paths.push_back(joinPath(folder, name));
        }
    }
    return paths;
}

LineFilter lineFilterOf(const std::string& command)
{
    if (command == "containing")
        return LineFilter::Containing;
    if (command == "not-containing")
        return LineFilter::NotContaining;
    return LineFilter::All;
}

const char* handlerOf(LineFilter filter)
{
    switch (filter) {
    case LineFilter::All:
        return "PushButton7_Click";
    case LineFilter::Containing:
        return "PushButton5_Click";
    case LineFilter::NotContaining:
        return "PushButton8_Click";
    }
    return "";
}

class Session {
public:
    Session(std::ostream& out, std::ostream& err)
        : m_out(out)
        , m_err(err)
    {
    }

    int run(const CliArguments& arguments)
    {
        for (const std::string* file : {&arguments.textFile, &arguments.commaFile})
            if (!file->empty() && !arguments.force && fileExists(*file)) {
                m_err << "lindenmoor-cli: " << *file << " exists; add --force to replace it\n";
                return 1;
            }
        m_collect = !arguments.textFile.empty() || !arguments.commaFile.empty();
        const std::vector<std::string> paths = documentPaths(arguments, m_err);
        if (paths.empty()) {
            m_err << "lindenmoor-cli: No files added.\n";
            return 1;
        }
        const unsigned jobs = arguments.jobs ? arguments.jobs : DocumentTexts::hardwareJobs();
        const bool laidOut = arguments.command == "numbers" || arguments.command == "layout";
        DocumentTexts texts(
            paths, m_provider, arguments.command == "text" ? 1 : jobs,
            [this](const std::string& path, const std::string& description) {
                unreadable(path, description);
            },
            laidOut ? DocumentTexts::Content::Lines : DocumentTexts::Content::Text);
        if (arguments.command == "text") {
            const std::string text = texts.take(0);
            m_out.write(text.data(), static_cast<std::streamsize>(text.size()));
        } else if (arguments.command == "between") {
            extractBetweenAll(texts, arguments);
        } else if (arguments.command == "sets") {
            extractSetsAll(texts, arguments);
        } else if (laidOut) {
            extractLaidOutLines(texts, arguments);
        } else {
            extractAll(texts, arguments);
        }
        m_out.flush();
        if (m_collect)
            writeFiles(arguments);
        return m_failed ? 1 : 0;
    }

private:
    // Gives body the place results go: standard output as they come, or the list the
    // files are written from at the end.
    template <class Body> void withResults(bool remember, Body body)
    {
        if (m_collect) {
            body(static_cast<ResultTarget&>(m_collected));
            return;
        }
        OutputResults results(m_out, remember);
        body(static_cast<ResultTarget&>(results));
    }

    void writeFiles(const CliArguments& arguments)
    {
        if (!arguments.textFile.empty()) {
            std::string text;
            for (std::size_t i = 0; i < m_collected.count(); ++i)
                appendTextFileLine(m_collected.text(i), text);
            writeEncodedFile(arguments.textFile, text);
        }
        if (!arguments.commaFile.empty()) {
            std::string text;
            appendCommaDelimited(ResultsColumns(m_collected), text);
            writeEncodedFile(arguments.commaFile, text);
        }
    }

    StepReport reportFor(const char* window, const char* handler)
    {
        return StepReport(procedureName(window, handler), [this](const StepFailure& failure) {
            m_failed = true;
            m_err << "lindenmoor-cli: " << failure.what << " (" << failure.procedure << ", line "
                  << failure.line << ")\n";
        });
    }

    static ResultOptions optionsOf(const CliArguments& arguments)
    {
        return {
            .showSourceFilename = arguments.showSource, .keepDuplicates = arguments.keepDuplicates};
    }

    void extractBetweenAll(DocumentTexts& texts, const CliArguments& arguments)
    {
        StepReport report = reportFor("Form2", "PushButton4_Click");
        withResults(!arguments.keepDuplicates, [&](ResultTarget& results) {
            for (std::size_t i = 0; i < texts.count(); ++i) {
                const std::string text = texts.take(i);
                extractBetween(text, arguments.texts[0], arguments.texts[1], texts.path(i),
                    optionsOf(arguments), results, report);
            }
        });
    }

    void extractSetsAll(DocumentTexts& texts, const CliArguments& arguments)
    {
        StepReport report = reportFor("Form3", "PushButton4_Click");
        std::vector<std::string> loweredSets;
        for (const std::string& set : arguments.sets)
            loweredSets.push_back(lowerCase(set));
        ExtractionHost host; // no windows to tell
        const SetElements kind
            = arguments.paragraphs ? SetElements::Paragraphs : SetElements::Lines;
        withResults(!arguments.keepDuplicates, [&](ResultTarget& results) {
            for (std::size_t i = 0; i < texts.count(); ++i) {
                const std::string text = texts.take(i);
                extractTextSets(text, kind, loweredSets, texts.path(i), optionsOf(arguments),
                    results, report, host);
            }
        });
    }

    void extractAll(DocumentTexts& texts, const CliArguments& arguments)
    {
        const LineFilter filter = lineFilterOf(arguments.command);
        const LineQuery query(filter, arguments.texts.empty() ? "" : arguments.texts.front());
        const ResultOptions options{.showSourceFilename = arguments.showSource};
        StepReport report = reportFor("Form1", handlerOf(filter));
        withResults(false, [&](ResultTarget& results) {
            for (std::size_t i = 0; i < texts.count(); ++i) {
                const std::string text = texts.take(i);
                extractLines(text, query, texts.path(i), options, results, report);
            }
        });
    }

    void extractLaidOutLines(DocumentTexts& texts, const CliArguments& arguments)
    {
        const ResultOptions options{.showSourceFilename = arguments.showSource};
        StepReport report = reportFor("Form1", "PushButton12_Click");
        withResults(false, [&](ResultTarget& results) {
            extractLaidOutLines(texts, arguments, options, results, report);
        });
    }

    void extractLaidOutLines(DocumentTexts& texts, const CliArguments& arguments,
        const ResultOptions& options, ResultTarget& results, StepReport& report)
    {
        for (std::size_t i = 0; i < texts.count(); ++i) {
            const std::size_t unreadableBefore = m_unreadable;
            const std::string lines = texts.take(i);
            if (m_unreadable > unreadableBefore)
                continue;
            if (arguments.command == "numbers") {
                extractLinesByNumber(
                    lines, arguments.texts[0], texts.path(i), options, results, report);
                continue;
            }
            for (std::size_t start = 0; start < lines.size();) {
                const std::size_t end = lines.find('\n', start);
                addResult(results, options, kMainWindowResults, texts.path(i),
                    std::string_view(lines).substr(start, end - start));
                start = end + 1;
            }
        }
    }

    void unreadable(const std::string& path, const std::string& description)
    {
        ++m_unreadable;
        m_failed = true;
        m_err << "lindenmoor-cli: " << path << ": " << description << '\n';
    }

    std::ostream& m_out;
    std::ostream& m_err;
    NativeTextProvider m_provider;
    bool m_failed = false;
    std::size_t m_unreadable = 0;
    bool m_collect = false;
    ResultsList m_collected;
};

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
        Session session(out, err);
        return session.run(parsed);
    } catch (const std::exception& error) {
        err << "lindenmoor-cli: " << describeError(error) << '\n';
        return 1;
    }
}

} // namespace lindenmoor
