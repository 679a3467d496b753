#pragma once

#include "documents/path_globs.h"
#include "word/shared/text_parts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// A command line, taken apart.
struct CliArguments {
    std::string command;
    std::vector<std::string> texts; // the command's own texts, right after its name
    std::vector<std::string> paths;
    bool showSource = false;
    bool keepDuplicates = false;
    std::vector<std::string> sets; // --set, for the sets command
    bool paragraphs = false; // --paragraph
    std::vector<std::string> patterns; // file-name patterns for folders; empty: the default
    unsigned jobs = 0; // 0: one per hardware thread
    TextParts parts; // --include: parts read beyond the main text and footnotes
    std::string textEncoding; // --encoding: of plain text; empty: told from the text
    bool regex = false; // --regex: search texts and sets are regular expressions
    std::string textFile; // -o: the results as a text file ("-": standard output)
    std::string commaFile; // --comma: the results comma-delimited ("-": standard output)
    std::string csvFile; // --csv: the results as CSV for spreadsheets ("-": standard output)
    bool json = false; // --json: JSON Lines on standard output
    bool details = false; // --details: with --json, each result's part, comment author, date
    bool force = false; // replace those files when they exist
    std::string filesFrom; // --files-from: a file listing paths ("-": standard input)
    bool nul = false; // -0: that list, and plain results, separated by NUL
    bool quiet = false; // -q: nothing written; the status says whether anything was found
    bool statusFound = false; // the status says whether anything was found, as with -q
    bool count = false; // -c: the number of results of each document instead of them
    bool filesWithMatches = false; // -l: the path of each document with a result instead
    std::optional<std::size_t> maxCount; // -m: the most results one document gives
    bool caseSensitive = false; // -s: search texts match with their case
    bool wholeWords = false; // -w: search texts match whole words only
    PathGlobs globs; // --glob, --exclude: which files and folders a folder scan takes
    bool help = false;
    bool version = false;
};

// The file name pattern of an --ext value: "rtf", ".rtf" and "*.rtf" all give "*.rtf".
std::string extensionPattern(std::string_view extension);

// The number of texts each command takes right after its name; nullopt for an unknown command.
std::optional<std::size_t> textsOfCommand(const std::string& command);

// Parses arguments, GNU style: options anywhere before "--", one-letter ones also run together
// ("-qw", "-m5"); the first argument that is no option names the command, the next its texts
// (unless -e, --text, --start or --end give them), the rest are paths. Throws UsageError
// saying what is wrong.
CliArguments parseCliArguments(const std::vector<std::string>& arguments);

struct UsageError {
    std::string message;
};

} // namespace lindenmoor
