/*
 * Carries out one command-line run: it parses the arguments, then either writes a single
 * document's text or properties, or builds a Workspace and runs a search command over the given
 * paths. CliTextProvider reads each document and serves "-" from bytes taken from standard input
 * beforehand. CliObserver gets each result and hands it to the result writers: one for standard
 * output and one for each output FILE, which writes into a FileSink. Output files are checked
 * before any document is read and are put in place only after the run. The exit status is worked
 * out last, from what was found, what could not be read and what could not be written.
 */
#include "cli/cli.h"

#include "cli/cli_arguments.h"
#include "cli/cli_messages.h"
#include "cli/cli_streams.h"
#include "cli/fd_input.h"
#include "cli/fd_output.h"
#include "cli/properties_command.h"
#include "cli/result_writers.h"
#include "common/about.h"
#include "common/app_identity.h"
#include "common/error.h"
#include "common/file_exists.h"
#include "common/locale_encoding.h"
#include "common/run_observer.h"
#include "common/safe_file.h"
#include "common/step_report.h"
#include "documents/folder_commands.h"
#include "extract/between_extraction.h"
#include "extract/line_command.h"
#include "extract/line_numbers.h"
#include "extract/text_sets.h"
#include "extract/workspace.h"
#include "results/streamed_results.h"
#include "word/document_lines.h"
#include "word/document_reader.h"
#include "word/document_text_provider.h"
#include "word/shared/reader_limits.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>

namespace lindenmoor {

namespace {

// Written as is for -h or --help.
constexpr const char* kUsage = R"(Usage: lindenmoor-cli COMMAND [TEXT...] [OPTIONS] PATH...

Pulls text out of word-processor documents (.docx, .docm, .dotx, .dotm, .doc and
.dot of Word 6.0 to 2003, .rtf, .odt, .ott, .fodt, Word XML .xml, web pages .htm
.html .mht .mhtml, and plain text) the way Lindenmoor's windows do, and writes it
to standard output. A file's kind is told from its content, whatever its name.

Commands:
  text FILE                  the document's text exactly as read: paragraphs end
                             with CR, table cells and rows with CR and character 7,
                             footnotes follow the main text, each with one space
  lines PATH...              every line (paragraph) of every document; a table
                             row is one line, its cells separated by spaces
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
  properties PATH...         what each document stores about itself, one
                             "name: value" line a property (after PATH: when
                             more than one document is read): title, subject,
                             author, keywords, comments, category,
                             last_saved_by, revision, created, modified (ISO
                             8601, with Z when the file gives UTC), application,
                             company, manager, template, and pages, words,
                             characters, lines and paragraphs as last stored;
                             with --json one object a document

Each result is written on a line of its own, in the encoding of the user's locale
(UTF-8 in a UTF-8 or C locale); a CR inside a result becomes a space. Paths are
written byte for byte as the system gives them. Documents
are read in the order given. A PATH of "-" is one document read from standard
input. A PATH that is a folder is scanned with every folder below it: the
folder's own files first, then each level of subfolders, in name order; hidden
folders and word processors' lock and temporary files (names starting with "~"
or ".~lock.") are left out.

Options (anywhere before a "--" that ends them, one-letter ones also together as
in -qw or -m5; the first argument that is no option is COMMAND, the next its
TEXT, unless an option gives it):
  -e TEXT, --text TEXT
                  containing, not-containing, numbers: the TEXT (or LIST), also
                  one that starts with "-"
  --start START, --end END
                  between: its texts, also ones that start with "-"
  -q, --quiet     write nothing; the exit status says whether anything was
                  found (0), nothing was (1), or there was trouble (2), and the
                  run ends at the first result found
  --status-found  write the results, with the exit status of --quiet, trouble
                  first: 2 when a document could not be read
  -c, --count     write the number of results of each document read instead,
                  as PATH:COUNT (the count alone when one file is named and
                  --source is not given); with --json {"path", "index", "count"}
  -l, --files-with-matches
                  write the path of each document that gives a result instead,
                  once, and read no further in it; with --json {"path", "index"}
  -m N, --max-count N
                  take at most N results from each document
  -s, --case-sensitive
                  containing, not-containing, between and sets: letters match
                  only in the case written ("Rain" not "rain"); -i, --ignore-case
                  is the default and undoes an -s before it
  -w, --word      the same commands: a text (or expression) matches only as a
                  whole word, with no letter, digit or "_" right before or after
  --files-from FILE
                  also read the documents and folders FILE lists, one a line
                  ("-": standard input), after those named; names are taken as
                  bytes, never decoded
  -0, --null      that list separates names by NUL (as find -print0 writes
                  them), and each result is ended by NUL instead of a line end
                  (with -c, NUL instead of ":"; with -l, each path)
  --source        put each result's document path in front of it: with ", " for
                  the line commands, with one space for between and sets
  --keep-duplicates
                  between and sets: keep results equal to one given already
                  (otherwise each is given once)
  --paragraph     sets: paragraphs rather than lines
  --include PARTS also read these parts of each document, separated by commas:
                  headers, footers, textboxes, endnotes, comments, embedded,
                  or all. Text boxes and embedded documents (or a line naming
                  an object that is none, "[embedded: Excel worksheet]") come
                  before the paragraph that holds them; the
                  others follow the footnotes: each section's headers, then its
                  footers, then endnotes (each with one space), then comments
                  (each paragraph ended by CR). numbers and layout are not
                  affected
  --list-labels   put each numbered or bulleted paragraph's label as Word shows
                  it (3.2. or iv. or a bullet) and a tab before its text;
                  numbers and layout are not affected
  --link-targets  after the text of each hyperlink, where it leads, as " <target>"
                  (an address, "#" and a bookmark for a place in the document, or
                  both); numbers and layout are not affected
  --changes VIEW  the text of tracked changes: final (every change accepted, as
                  Word shows the document; the default), original (every change
                  rejected), or marked (both, insertions as [+...+] and
                  deletions as [-...-] within each paragraph); numbers and
                  layout are not affected
  --regex         containing, not-containing and sets: TEXT is a regular
                  expression (ICU syntax), matched anywhere, ignoring case
  --ext EXT       in folders, take files with the extension EXT ("rtf", ".rtf"
                  and "*.rtf" alike; "*" and "?" are wildcards, case is ignored);
                  may be repeated. Without it: every document Lindenmoor reads
                  (.doc .dot .docx .docm .dotx .dotm .rtf .odt .ott .fodt .xml
                  .htm .html .xhtml .mht .mhtml), but not plain text, which
                  --ext txt adds
  --glob PATTERN  in folders, take only the files whose path below the folder
                  matches PATTERN (or one of them; may be repeated), beside
                  --ext: "*" and "?" stay within a folder's name, "**/" stands
                  for any folders, [a-z] for one of a set; a PATTERN without "/"
                  matches the name at any depth ("*2024*.docx"), one with "/"
                  the path from the folder ("old/**"). Case counts
  --exclude PATTERN
                  in folders, leave out the files and folders PATTERN matches,
                  as --glob matches them; a folder left out is not entered
                  ("drafts", "*.tmp.docx", "archive/"); may be repeated
  --encoding NAME read plain text without a byte-order mark in the encoding NAME
                  ("windows-1251", "Shift_JIS", "GB18030", "ISO-8859-7"...).
                  Without it the encoding is told from the text: UTF-16, UTF-8,
                  what a detector is sure of, else the code page of the
                  locale's language (windows-1252 for English)
  --json          write JSON Lines instead: one object per result, with "path",
                  "index" (the document's place in the run, from 1), "text" and,
                  for the line commands and sets, "number" (the paragraph or
                  line within the document); a path that is not UTF-8 also
                  has "path_bytes", its bytes in base64; every message on
                  standard error is an object too: "path" and "error" for each
                  document that cannot be read, "error" alone for others,
                  "warning"
  --details       with --json, also what each result is: "part" (main, textbox,
                  embedded, footnote, header, footer, endnote or comment, where
                  it starts),
                  and for a comment's "author" and "date" when the document
                  keeps them
  -o FILE, --output FILE
                  write the results to FILE as "Save Results As Text File" does
                  (each line ended by CR LF, a CR inside a result as a space)
  --comma FILE    write the results to FILE comma-delimited, as "Save As
                  Comma Delimited" does
  --csv FILE      write the results to FILE as CSV for spreadsheets (RFC 4180,
                  UTF-8 with a byte-order mark): a header, then one row per
                  result with its document's path, its number and its text
  --force         replace FILE when it exists, also one made during the run;
                  the new FILE keeps the old one's owner, group and mode (where
                  it cannot, the old FILE is written over where it is)
                  A FILE of "-" is standard output; results go to standard
                  output only when no FILE is given, or with --json.
  --jobs N        read N documents at once (default: one per hardware thread);
                  results still come out in document order
  -h, --help      show this text and end
  --version       show the version and end

Exit status (without -q or --status-found):
  0  every document was read and every result written, whether or not anything
     was found
  1  some document or folder could not be read (each is named on standard
     error), or writing the results failed
  2  the command line is wrong; a FILE exists (without --force), or its folder
     is missing, or it cannot be written (checked before any document is
     read); a FILE was made by another program during the run (without --force:
     it is left as it is, and the results are not written to it); a line-number
     list holds something that is not a line number; a --regex TEXT is not a
     valid expression; no document was found ("No files added."); an option
     that takes one value was given twice
)";

// The program's own reader, with standard input as the document named "-".
class CliTextProvider final : public DocumentTextProvider {
public:
    // The bytes are kept, not consumed, so documentText and documentLines can both read "-" from
    // the same copy.
    void setStandardInput(std::string bytes) { m_standardInput = std::move(bytes); }
    // Why standard input could not be read: the document "-" fails with it.
    void setStandardInputFailure(std::string why) { m_standardInputFailure = std::move(why); }

    // Fixed answers: the reader is always able to start, never busy, and serves calls from several
    // threads at once.
    bool canStart() override { return true; }
    bool isRunning() override { return false; }
    bool concurrent() const override { return true; }
    void setTextEncoding(std::string name) override { m_textEncoding = std::move(name); }
    DocumentText documentText(const std::string& path, TextParts parts) override
    {
        // The failure is checked first, so "-" raises the saved reason even though no bytes were
        // stored.
        refuseFailedStandardInput(path);
        return isStandardInput(path) ? documentFromBytes(*m_standardInput, parts, m_textEncoding)
                                     : readDocumentText(path, parts, m_textEncoding);
    }
    std::string documentLines(const std::string& path, std::size_t lineLimit) override
    {
        refuseFailedStandardInput(path);
        return isStandardInput(path)
            ? documentLinesFromBytes(*m_standardInput, lineLimit, m_textEncoding)
            : readDocumentLines(path, lineLimit, m_textEncoding);
    }

private:
    // When no bytes were taken, "-" is passed to the file readers as an ordinary path.
    bool isStandardInput(const std::string& path) const
    {
        return path == "-" && m_standardInput.has_value();
    }

    void refuseFailedStandardInput(const std::string& path) const
    {
        if (path == "-" && !m_standardInputFailure.empty())
            throw Error(m_standardInputFailure);
    }

    // An empty optional means standard input was never taken. That differs from input that was
    // taken and held zero bytes.
    std::optional<std::string> m_standardInput;
    std::string m_standardInputFailure;
    std::string m_textEncoding;
};

// Bytes into a file that is whole or not there: the first failure is kept, later bytes are
// let go, and the file is put in place only when everything was written.
class FileSink final : public ByteSink {
public:
    FileSink(const std::string& path, IfExists ifExists)
        : m_file(path, ifExists)
    {
    }
    // After the first failure, later writes are dropped, so a run reports one reason and not one
    // per result.
    void write(std::string_view bytes) override
    {
        if (!m_failure.empty())
            return;
        try {
            m_file.write(bytes);
        } catch (const std::exception& error) {
            m_failure = describeError(error);
        }
    }
    // Puts the file in place; the reason when it could not be written.
    std::string commit()
    {
        // The file is put in place only when every write succeeded. Otherwise the first write
        // failure is returned and nothing is committed.
        if (m_failure.empty()) {
            try {
                m_file.commit();
            } catch (const FileExistsError& error) {
                // Flagged apart from other failures, because run answers a file that appeared with
                // existsMessage and exit 2 rather than 1.
                m_appeared = true;
                m_failure = describeError(error);
            } catch (const std::exception& error) {
                m_failure = describeError(error);
            }
        }
        return m_failure;
    }
    // Polled through stopRequested, so the run stops reading once a file can no longer be written.
    bool failed() const noexcept { return !m_failure.empty(); }
    // Without --force: commit() found a file of the name, made during the run, and left it.
    bool appeared() const noexcept { return m_appeared; }

private:
    SafeFileWriter m_file;
    std::string m_failure;
    bool m_appeared = false;
};

// The line for a FILE that is there without --force. One that appears during the run is
// refused too, as it would have been at the start, and the results are not kept under another
// name: the user, or the other run that made it, would not know of that file.
std::string existsMessage(const std::string& path, bool duringTheRun)
{
    std::string message = path + " exists; add --force to replace it";
    if (duringTheRun)
        message += " (it was made during the run; the results were not written)";
    return message;
}

// What the command line makes of a run: the results into the writer (when they go to
// standard output), each document that could not be read and each failed step as a line on
// standard error. It stops the run when standard output can no longer be written.
class CliObserver final : public RunObserver {
public:
    // Both are held by reference and must outlive the observer.
    CliObserver(std::ostream& out, const CliMessages& messages)
        : m_out(out)
        , m_messages(messages)
    {
    }

    // A writer for standard output (at most one) or a file.
    void addWriter(ResultWriter& writer, const FileSink* file)
    {
        // A null file marks standard output. Its health is then judged from the stream state in
        // stopRequested, not from a sink.
        m_writers.push_back(&writer);
        if (file)
            m_files.push_back(file);
        else
            m_toStandardOutput = true;
    }

    void documentStarting(std::size_t, std::size_t, const std::string& path) override
    {
        // Keeps a pointer to the caller's string, which must stay alive until documentFinished
        // clears it.
        m_document = &path;
        m_unreadable = false;
    }
    void documentFinished(std::size_t index) override
    {
        // Writers are told a document was read only if it was not reported unreadable in between.
        if (m_document && !m_unreadable)
            for (ResultWriter* writer : m_writers)
                writer->documentRead(index, *m_document);
        m_document = nullptr;
    }
    void resultAdded(const AddedResult& result) override
    {
        // Counted before the writers see it. stopRequested and run's exit status use the count.
        ++m_results;
        for (ResultWriter* writer : m_writers)
            writer->add(result);
    }
    void documentUnreadable(
        std::size_t, const std::string& path, const std::string& reason) override
    {
        // Marks the current document, so documentFinished tells the writers nothing of it.
        m_unreadable = true;
        m_messages.error(path, reason);
    }
    // A step fails in the work on the document being read (out of memory, a write failing).
    void stepFailed(int, const std::string& what) override
    {
        // Makes the run's outcome trouble even when every document was read.
        m_failed = true;
        if (m_document)
            m_messages.error(*m_document, what);
        else
            m_messages.error(what);
    }
    void warning(const std::string& text) override { m_messages.warning(text); }
    // Reading on is of no use once an output can no longer be written, nor, when only whether
    // anything is found matters, once something is.
    bool stopRequested() override
    {
        // Stops for any of three reasons: quiet mode with a result already found, standard output
        // in a failed state, or a file sink that failed. Example: with -q, m_results goes from 0
        // to 1 at the first result, and the next poll stops the run.
        return (m_stopAtFirst && m_results > 0) || (m_toStandardOutput && !m_out)
            || std::any_of(m_files.begin(), m_files.end(),
                [](const FileSink* file) { return file->failed(); });
    }

    bool failed() const noexcept { return m_failed; }
    std::size_t results() const noexcept { return m_results; }
    void stopAtFirstResult() noexcept { m_stopAtFirst = true; }

private:
    std::ostream& m_out;
    const CliMessages& m_messages;
    const std::string* m_document = nullptr;
    bool m_unreadable = false; // the document being read could not be
    // Not owned: run keeps the writers and sinks alive until the end.
    std::vector<ResultWriter*> m_writers;
    std::vector<const FileSink*> m_files;
    bool m_toStandardOutput = false;
    bool m_failed = false;
    bool m_stopAtFirst = false;
    std::size_t m_results = 0;
};

// Maps the two filtering commands. Every other command that reaches runLines (lines) takes every
// line.
LineFilter lineFilterOf(const std::string& command)
{
    if (command == "containing")
        return LineFilter::Containing;
    if (command == "not-containing")
        return LineFilter::NotContaining;
    return LineFilter::All;
}

// All of standard input, as one document's bytes, into provider; or why it cannot be read.
void takeStandardInput(std::istream& in, CliTextProvider& provider)
{
    // A read failure is saved rather than thrown, so only the document "-" fails, and the other
    // paths are still read.
    StandardInput input = readStandardInput(in);
    if (!input.failure.empty())
        provider.setStandardInputFailure(std::move(input.failure));
    else
        provider.setStandardInput(std::move(input.bytes));
}

// "text": the one document's text exactly as read.
int writeDocumentText(
    const CliArguments& arguments, std::istream& in, std::ostream& out, const CliMessages& messages)
{
    // text works on one path, the first given.
    const std::string& path = arguments.paths.front();
    // "-" is never tested as a folder, since it names standard input. A folder is refused with 2,
    // as a command-line mistake.
    if (path != "-" && isFolder(path)) {
        messages.error(path + " is a folder; text takes exactly one file");
        return 2;
    }
    CliTextProvider provider;
    provider.setTextEncoding(arguments.textEncoding);
    try {
        if (path == "-")
            takeStandardInput(in, provider);
        // arguments.parts carries --include, so the extra parts appear in the text.
        const std::string text = provider.documentText(path, arguments.parts).text;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushed before the stream state is checked, so a failed write shows up in it.
        out.flush();
    } catch (const std::exception& error) {
        messages.error(path, describeError(error));
        return 1;
    }
    if (!out) {
        const std::string why = writeFailure(out);
        // An empty reason is taken, as in run, to mean the reader stopped reading, which is not an
        // error.
        if (why.empty())
            return 0;
        messages.error("cannot write the text: " + why);
        return 1;
    }
    return 0;
}

// Dispatches on the command name. between takes texts[0] as START and texts[1] as END, and numbers
// takes texts[0] as the list. lines, containing and not-containing go to runLines, with an empty
// text when none was given.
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

// Whether the run reads one file named on the command line, whose count is given alone.
bool namesOneFile(const CliArguments& arguments)
{
    // The count is written alone only for one named file or "-", with no --files-from. Example:
    // one .docx gives "3", while a folder gives "PATH:3" for each document.
    return arguments.filesFrom.empty() && arguments.paths.size() == 1
        && (arguments.paths.front() == "-" || !isFolder(arguments.paths.front()));
}

// The files asked for, apart from standard output.
std::vector<std::pair<const std::string*, ResultFormat>> outputFiles(const CliArguments& arguments)
{
    // A FILE of "-" means standard output and is left out here. Writers are made in this order:
    // text file, comma-delimited, CSV.
    std::vector<std::pair<const std::string*, ResultFormat>> files;
    if (!arguments.textFile.empty() && arguments.textFile != "-")
        files.push_back({&arguments.textFile, ResultFormat::TextFile});
    if (!arguments.commaFile.empty() && arguments.commaFile != "-")
        files.push_back({&arguments.commaFile, ResultFormat::CommaDelimited});
    if (!arguments.csvFile.empty() && arguments.csvFile != "-")
        files.push_back({&arguments.csvFile, ResultFormat::Csv});
    return files;
}

// What standard output gets, if anything.
std::optional<ResultFormat> standardOutputFormat(const CliArguments& arguments)
{
    // The order decides: quiet gives nothing; JSON always goes to standard output; then the first
    // FILE that is "-". Plain lines, ended by NUL with -0, are used only when no FILE was asked
    // for. Example: "-o out.txt" alone gives nullopt, so nothing is written to standard output.
    if (arguments.quiet)
        return std::nullopt;
    if (arguments.json)
        return ResultFormat::JsonLines;
    if (arguments.textFile == "-")
        return ResultFormat::TextFile;
    if (arguments.commaFile == "-")
        return ResultFormat::CommaDelimited;
    if (arguments.csvFile == "-")
        return ResultFormat::Csv;
    if (outputFiles(arguments).empty())
        return arguments.nul ? ResultFormat::NulLines : ResultFormat::Lines;
    return std::nullopt;
}

int run(
    const CliArguments& arguments, std::istream& in, std::ostream& out, const CliMessages& messages)
{
    // These two commands use neither the workspace nor any output FILE.
    if (arguments.command == "text")
        return writeDocumentText(arguments, in, out, messages);
    if (arguments.command == "properties")
        return writeDocumentProperties(arguments, in, out, messages);
    // Every file is checked before any document is read, so that a run never ends in a file
    // that cannot be written.
    for (const auto& [file, format] : outputFiles(arguments)) {
        if (const std::string why = SafeFileWriter::whyNotWritable(*file); !why.empty()) {
            messages.error("cannot write " + *file + ": " + why);
            return 2;
        }
        // Checked only without --force. FileSink's constructor and commit refuse again if the file
        // turns up later.
        if (!arguments.force && fileExists(*file)) {
            messages.error(existsMessage(*file, false));
            return 2;
        }
    }

    CliTextProvider provider;
    provider.setTextEncoding(arguments.textEncoding);
    Workspace workspace(provider, arguments.jobs);
    // With --count, --source still decides which results are duplicates, as it does when they
    // are written.
    workspace.options()
        = {.showSourceFilename = arguments.showSource, .keepDuplicates = arguments.keepDuplicates};
    // Example: -m 5 with -l gives a cap of 1, while -m 0 with -l stays 0 through the min.
    if (arguments.maxCount)
        workspace.options().perDocument = *arguments.maxCount;
    if (arguments.filesWithMatches) // one result tells that a document has any
        workspace.options().perDocument = std::min<std::size_t>(workspace.options().perDocument, 1);
    workspace.setTextParts(arguments.parts);
    workspace.setMatching({.regularExpressions = arguments.regex,
        .caseSensitive = arguments.caseSensitive,
        .wholeWords = arguments.wholeWords});
    // Results are written as they come, never kept; only between and sets test for
    // duplicates, and need to remember what they gave.
    const bool testsDuplicates = arguments.command == "between" || arguments.command == "sets";
    // Duplicates are dropped only for between and sets, and only without --keep-duplicates.
    StreamedResults streamed(testsDuplicates && !arguments.keepDuplicates);
    workspace.setResultTarget(&streamed);

    CliObserver observer(out, messages);
    if (arguments.quiet)
        observer.stopAtFirstResult();
    StreamSink standardOutput(out);
    // Standard output may be shared with other runs (xargs -P into one pipe or file): records
    // go into it whole, written straight to it; into a pipe, PIPE_BUF bytes at most a write.
    auto* descriptor = dynamic_cast<FdOutputBuffer*>(out.rdbuf());
    std::optional<DescriptorSink> direct;
    if (descriptor) {
        const bool pipe = descriptor->isPipe();
        if (pipe)
            descriptor->enlargePipe();
        // PIPE_BUF is the size POSIX guarantees to be written to a pipe in one piece. 0 is passed
        // for anything that is not a pipe.
        direct.emplace(out, *descriptor, pipe ? PIPE_BUF : 0);
    }
    ByteSink& standardSink
        = direct ? static_cast<ByteSink&>(*direct) : static_cast<ByteSink&>(standardOutput);
    std::unique_ptr<ResultWriter> toStandardOutput;
    // -c or -l replaces the per-result writer with a summary writer, and -c wins when both are
    // given. Paths are shown with --source, or whenever more than one document can be read.
    if (arguments.count || arguments.filesWithMatches) {
        toStandardOutput = makeSummaryWriter(
            arguments.count ? DocumentSummary::Count : DocumentSummary::FilesWithMatches,
            {.json = arguments.json,
                .nul = arguments.nul,
                .withPath = arguments.showSource || !namesOneFile(arguments)},
            standardSink);
        observer.addWriter(*toStandardOutput, nullptr);
    } else if (const std::optional<ResultFormat> format = standardOutputFormat(arguments)) {
        toStandardOutput = makeResultWriter(*format, standardSink, arguments.details);
        observer.addWriter(*toStandardOutput, nullptr);
    }
    // Each writer writes into its sink, so both are held until the commit at the end. Being behind
    // unique_ptr, they keep their addresses when the vector grows, which the observer's raw
    // pointers need.
    struct FileOutput {
        const std::string* path;
        std::unique_ptr<FileSink> sink;
        std::unique_ptr<ResultWriter> writer;
    };
    std::vector<FileOutput> files;
    const IfExists ifExists = arguments.force ? IfExists::Replace : IfExists::Refuse;
    for (const auto& [path, format] : outputFiles(arguments)) {
        FileOutput& file = files.emplace_back();
        file.path = path;
        try {
            // Raised when the file appeared between the check above and this point, so it is
            // reported as made during the run.
            file.sink = std::make_unique<FileSink>(*path, ifExists);
        } catch (const FileExistsError&) {
            messages.error(existsMessage(*path, true));
            return 2;
        }
        file.writer = makeResultWriter(format, *file.sink);
        observer.addWriter(*file.writer, file.sink.get());
    }

    // readPathList adds the listed paths after the named ones.
    std::vector<std::string> paths = arguments.paths;
    if (!arguments.filesFrom.empty()) {
        if (const std::string why = readPathList(arguments, in, paths); !why.empty()) {
            messages.error("cannot read the list of paths " + arguments.filesFrom + ": " + why);
            return 2;
        }
    }
    // Standard input is taken only when "-" is among the named paths, not among the listed ones.
    // With --files-from -, standard input was already the list.
    if (std::find(arguments.paths.begin(), arguments.paths.end(), "-") != arguments.paths.end())
        takeStandardInput(in, provider);

    // Without --ext, the default document patterns are used.
    const FolderOutcome added = addPaths(workspace.documents(), paths,
        arguments.patterns.empty() ? documentFilePatterns() : arguments.patterns, observer,
        arguments.globs);
    // A folder that cannot be read is named as a document that cannot be read is (in JSON with
    // --json), and fails the run the same way.
    for (const std::string& folder : added.unreadable)
        observer.documentUnreadable(0, folder, "The folder could not be read and was skipped");

    const RunOutcome outcome = runCommand(workspace, arguments, observer);
    switch (outcome.end) {
    case RunEnd::NoDocuments:
        // Example: a single named folder that cannot be read gives no documents, and the exit is
        // 1, not the 2 of "No files added.".
        if (!added.unreadable.empty())
            return 1; // what was asked for is there, but could not be read
        messages.error("No files added.");
        return 2;
    case RunEnd::BadNumberList:
    case RunEnd::BadExpression:
        messages.error(outcome.problem);
        return 2;
    default:
        break;
    }
    bool written = true;
    bool appeared = false;
    // Files are finished and committed before standard output is finished. A file that appeared
    // makes the exit 2; any other failure only marks the run as not written.
    for (FileOutput& file : files) {
        file.writer->finish();
        const std::string failure = file.sink->commit();
        if (file.sink->appeared()) {
            messages.error(existsMessage(*file.path, true));
            appeared = true;
        } else if (!failure.empty()) {
            messages.error(failure);
            written = false;
        }
    }
    if (toStandardOutput) {
        toStandardOutput->finish();
        // Flushed, so a failed write to standard output shows in the stream state checked next.
        standardOutput.flush();
        if (!out) {
            const std::string why = writeFailure(out);
            if (why.empty())
                return 0; // the reader of the pipe has all it wanted
            messages.error("cannot write the results to standard output: " + why);
            written = false;
        }
    }
    // A file made during the run outranks every other outcome.
    if (appeared)
        return 2;
    const bool whole
        = outcome.failures.empty() && added.unreadable.empty() && !observer.failed() && written;
    // As grep: 0 found, 1 nothing found, 2 trouble; quiet, what was found outweighs trouble.
    const bool found = observer.results() > 0;
    // Example: a result found while a folder could not be read gives 0 with -q but 2 with
    // --status-found.
    if (arguments.quiet)
        return found ? 0 : whole ? 1 : 2;
    if (arguments.statusFound)
        return !whole ? 2 : found ? 0 : 1;
    return whole ? 0 : 1;
}

} // namespace

// Any usage error exits 2. --json counts only before "--", since arguments after it are paths.
int runCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
    std::ostream& err)
{
    CliArguments parsed;
    try {
        parsed = parseCliArguments(arguments);
    } catch (const UsageError& error) {
        // A script that asked for JSON gets the one line it can parse, without the usage.
        const auto options = std::find(arguments.begin(), arguments.end(), "--");
        if (std::find(arguments.begin(), options, "--json") != options)
            CliMessages(err, true).error(error.message);
        else
            err << "lindenmoor-cli: " << error.message
                << "\nTry 'lindenmoor-cli --help' for more information.\n";
        return 2;
    }
    if (parsed.help || parsed.version) {
        if (parsed.help)
            out << kUsage;
        else
            out << "lindenmoor-cli " << identity::kVersion << '\n'
                << aboutText().substr(aboutText().find('\n') + 1);
        out.flush();
        // A failed stream with an empty reason is not reported, just as in run.
        if (!out && !writeFailure(out).empty()) {
            err << "lindenmoor-cli: cannot write to standard output: " << writeFailure(out) << '\n';
            return 1;
        }
        return 0;
    }
    // Texts to look for are typed in the locale's encoding, which the results are written in.
    for (std::string& text : parsed.texts)
        text = fromLocaleEncoding(text);
    // The set texts are typed on the command line too, so they are converted the same way.
    for (std::string& text : parsed.sets)
        text = fromLocaleEncoding(text);
    // With --json, every message on standard error is written as JSON.
    const CliMessages messages(err, parsed.json);
    try {
        return run(parsed, in, out, messages);
    } catch (const std::exception& error) {
        messages.error(describeError(error));
        return 1;
    }
}

int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    // With no input stream given, standard input is an empty stream.
    std::istringstream nothing;
    return runCli(arguments, nothing, out, err);
}

} // namespace lindenmoor
