/*
 * Turns the command-line words into a CliArguments record in two passes. The loop first splits
 * run-together one-letter options in a private copy of the arguments. It then matches each word
 * against the known options, taking values through optionValue and rejecting repeats of
 * single-valued options through the once guard. Other words collect as positional. Afterwards the
 * first positional word names the command, textsOfCommand says how many texts follow it, and the
 * rest become paths; a run of checks then throws UsageError for combinations of command, outputs
 * and flags that do not go together.
 */
#include "cli/cli_arguments.h"

#include "word/text/text_encoding.h"

#include <algorithm>
#include <charconv>

namespace lindenmoor {

namespace {

// Takes the value of an option given as "--name value" or "--name=value".
std::string optionValue(
    const std::vector<std::string>& arguments, std::size_t& at, const std::string& name)
{
    // The "=" form is taken only when '=' sits right after the name, so "--text=" gives an empty
    // value rather than taking the next argument.
    const std::string& argument = arguments[at];
    if (argument.size() > name.size() && argument[name.size()] == '=')
        return argument.substr(name.size() + 1);
    // Taking the next argument moves at onto it, so the caller's loop steps past the value and
    // never reads it as an option or path, even when it begins with '-'.
    if (at + 1 >= arguments.size())
        throw UsageError{name + " needs a value"};
    return arguments[++at];
}

unsigned parseJobs(const std::string& text)
{
    unsigned jobs = 0;
    // from_chars into an unsigned rejects a sign, so "-3" fails as a parse error; "8x" stops at
    // 'x' and fails the end check; "0" and "2000" fail the range check; "8" gives 8.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs == 0 || jobs > 1024)
        throw UsageError{"--jobs takes a whole number from 1 to 1024, not \"" + text + "\""};
    return jobs;
}

bool isOption(const std::string& argument, const std::string& name)
{
    // Requiring "=" after the name keeps a longer word such as "--textual" from matching "--text".
    return argument == name || argument.starts_with(name + "=");
}

std::size_t parseMaxCount(const std::string& text)
{
    std::size_t count = 0;
    // Zero is accepted here, and there is no upper bound of its own; a number too large for size_t
    // gives result_out_of_range and is rejected like any other bad text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw UsageError{"--max-count takes a whole number, not \"" + text + "\""};
    return count;
}

// One-letter options that take a value, and those that take none.
constexpr std::string_view kLettersWithValue = "emo";
// A letter in neither list is left joined, so "-x5" stays whole and the caller reports it as an
// unknown option.
constexpr std::string_view kLettersAlone = "0chilqsw";

// "-qw" stands for "-q -w", "-m5" for "-m 5": the first letter is made an option of its own
// at arguments[at], what follows it the next argument.
void separateShortOptions(std::vector<std::string>& arguments, std::size_t at)
{
    // Taken as a copy because the vector is changed below, and the insert could move the element a
    // reference would point to.
    const std::string argument = arguments[at];
    // Leaves "-", bare two-letter options such as "-q", and every long option as they are.
    if (argument.size() <= 2 || argument[0] != '-' || argument[1] == '-')
        return;
    const char letter = argument[1];
    std::string rest = argument.substr(2);
    // Trace "-qwc": it becomes "-q" and "-wc", and the loop reaches "-wc" next and splits it into
    // "-w" and "-c". "-m5" becomes "-m" and "5", and "-m" then takes "5" as its value.
    if (kLettersAlone.find(letter) != std::string_view::npos)
        rest.insert(0, 1, '-');
    else if (kLettersWithValue.find(letter) == std::string_view::npos)
        return; // told as unknown
    arguments[at] = std::string{'-', letter};
    // Only the argument at the current position is split, so a word consumed as a value, as in "-e
    // -qw", reaches optionValue whole.
    arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1, std::move(rest));
}

} // namespace

std::string extensionPattern(std::string_view extension)
{
    // An empty extension would give "*."; parseCliArguments rejects "", "." and "*." before
    // calling this.
    if (extension.starts_with("*."))
        return std::string(extension);
    if (extension.starts_with('.'))
        extension.remove_prefix(1);
    return "*." + std::string(extension);
}

std::optional<std::size_t> textsOfCommand(const std::string& command)
{
    if (command == "text" || command == "lines" || command == "sets" || command == "layout"
        || command == "properties")
        return 0;
    if (command == "numbers")
        return 1;
    if (command == "containing" || command == "not-containing")
        return 1;
    if (command == "between")
        return 2;
    return std::nullopt;
}

CliArguments parseCliArguments(const std::vector<std::string>& given)
{
    // Works on a copy so that splitting short options can insert elements without changing the
    // caller's vector.
    std::vector<std::string> arguments = given;
    CliArguments parsed;
    std::vector<std::string> positional; // the command, its texts, the paths
    std::optional<std::string> text; // -e, --text
    std::optional<std::string> start; // --start
    std::optional<std::string> end; // --end
    // An option that takes one value may be given once only.
    std::vector<std::string> takenOnce;
    // Short and long spellings share one key, so "-o a --output b" is told as "-o is given more
    // than once". Repeatable options (--set, --ext, --glob, --exclude) and the plain flags never
    // call this.
    const auto once = [&](const std::string& name) {
        if (std::find(takenOnce.begin(), takenOnce.end(), name) != takenOnce.end())
            throw UsageError{name + " is given more than once"};
        takenOnce.push_back(name);
    };
    bool optionsEnded = false;
    bool linkTargets = false; // told with the text, whatever --include says
    bool listLabels = false;
    ChangeView changes = ChangeView::Final;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        if (!optionsEnded)
            separateShortOptions(arguments, at);
        const std::string argument = arguments[at];
        // After "--", and for "-" or any word not starting with '-', the word is positional, so
        // "--" lets a path beginning with '-' through.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            positional.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            parsed.help = true;
        } else if (argument == "--version") {
            parsed.version = true;
        } else if (argument == "--json") {
            parsed.json = true;
        } else if (argument == "--details") {
            parsed.details = true;
        } else if (argument == "--source") {
            parsed.showSource = true;
        } else if (argument == "--keep-duplicates") {
            parsed.keepDuplicates = true;
        } else if (argument == "--paragraph") {
            parsed.paragraphs = true;
        } else if (argument == "-q" || argument == "--quiet") {
            parsed.quiet = true;
        } else if (isOption(argument, "--files-from")) {
            once("--files-from");
            parsed.filesFrom = optionValue(arguments, at, "--files-from");
            if (parsed.filesFrom.empty())
                throw UsageError{"--files-from needs a file (\"-\" for standard input)"};
        } else if (argument == "-0" || argument == "--null") {
            parsed.nul = true;
        } else if (argument == "--status-found") {
            parsed.statusFound = true;
        } else if (argument == "-c" || argument == "--count") {
            parsed.count = true;
        } else if (argument == "-l" || argument == "--files-with-matches") {
            parsed.filesWithMatches = true;
        } else if (argument == "-m" || isOption(argument, "--max-count")) {
            once("--max-count");
            parsed.maxCount = parseMaxCount(
                optionValue(arguments, at, argument == "-m" ? "-m" : "--max-count"));
        } else if (argument == "-s" || argument == "--case-sensitive") {
            // -s and -i write the same field, so the later one wins: "-s -i" leaves matching
            // without case.
            parsed.caseSensitive = true;
        } else if (argument == "-i" || argument == "--ignore-case") {
            parsed.caseSensitive = false;
        } else if (argument == "-w" || argument == "--word") {
            parsed.wholeWords = true;
        } else if (isOption(argument, "--glob") || isOption(argument, "--exclude")) {
            const bool glob = isOption(argument, "--glob");
            const std::string name = glob ? "--glob" : "--exclude";
            const std::string pattern = optionValue(arguments, at, name);
            // Errors from the pattern set are rethrown as UsageError so that the message names the
            // option that gave the bad pattern.
            try {
                if (glob)
                    parsed.globs.include(pattern);
                else
                    parsed.globs.exclude(pattern);
            } catch (const std::exception& error) {
                throw UsageError{name + ": " + error.what()};
            }
        } else if (argument == "-e" || isOption(argument, "--text")) {
            once("--text");
            text = optionValue(arguments, at, argument == "-e" ? "-e" : "--text");
        } else if (isOption(argument, "--start")) {
            once("--start");
            start = optionValue(arguments, at, "--start");
        } else if (isOption(argument, "--end")) {
            once("--end");
            end = optionValue(arguments, at, "--end");
        } else if (isOption(argument, "--set")) {
            std::string set = optionValue(arguments, at, "--set");
            if (set.empty())
                throw UsageError{"--set needs a text that is not empty"};
            parsed.sets.push_back(std::move(set));
        } else if (isOption(argument, "--ext")) {
            const std::string extension = optionValue(arguments, at, "--ext");
            if (extension.empty() || extension == "." || extension == "*.")
                throw UsageError{"--ext needs an extension, such as rtf"};
            parsed.patterns.push_back(extensionPattern(extension));
        } else if (argument == "-o" || isOption(argument, "--output")) {
            once("-o");
            parsed.textFile = optionValue(arguments, at, argument == "-o" ? "-o" : "--output");
        } else if (isOption(argument, "--comma")) {
            once("--comma");
            parsed.commaFile = optionValue(arguments, at, "--comma");
        } else if (isOption(argument, "--csv")) {
            once("--csv");
            parsed.csvFile = optionValue(arguments, at, "--csv");
        } else if (argument == "--force") {
            parsed.force = true;
        } else if (argument == "--link-targets") {
            linkTargets = true;
        } else if (argument == "--list-labels") {
            listLabels = true;
        } else if (isOption(argument, "--changes")) {
            once("--changes");
            const std::string view = optionValue(arguments, at, "--changes");
            const std::optional<ChangeView> known = parseChangeView(view);
            if (!known)
                throw UsageError{"--changes takes final, original or marked, not \"" + view + "\""};
            changes = *known;
        } else if (isOption(argument, "--include")) {
            once("--include");
            const std::string list = optionValue(arguments, at, "--include");
            const std::optional<TextParts> parts = parseTextParts(list);
            // An empty list is rejected here whatever parseTextParts makes of it.
            if (!parts || list.empty())
                throw UsageError{
                    "--include takes headers, footers, textboxes, endnotes, comments, embedded "
                    "or all, separated by commas, not \""
                    + list + "\""};
            parsed.parts = *parts;
        } else if (isOption(argument, "--encoding")) {
            once("--encoding");
            parsed.textEncoding = optionValue(arguments, at, "--encoding");
            if (!isKnownTextEncoding(parsed.textEncoding))
                throw UsageError{"--encoding takes the name of a text encoding, such as "
                                 "windows-1251, not \""
                    + parsed.textEncoding + "\""};
        } else if (argument == "--regex") {
            parsed.regex = true;
        } else if (isOption(argument, "--jobs")) {
            once("--jobs");
            parsed.jobs = parseJobs(optionValue(arguments, at, "--jobs"));
        } else {
            throw UsageError{"unknown option " + argument};
        }
    }
    // Help and version return before the command is looked at, so "--help" alone succeeds; an
    // unknown option has already thrown inside the loop.
    if (parsed.help || parsed.version)
        return parsed;
    if (positional.empty())
        throw UsageError{"no command given"};
    parsed.command = positional.front();
    const std::optional<std::size_t> texts = textsOfCommand(parsed.command);
    if (!texts)
        throw UsageError{"unknown command \"" + parsed.command + "\""};
    // For example "lines -e foo" throws, since lines takes no text, and so does "between -e foo",
    // which takes --start and --end instead.
    if (text && (*texts != 1 || parsed.command == "between"))
        throw UsageError{"-e and --text give the text of containing, not-containing and numbers"};
    if ((start || end) && parsed.command != "between")
        throw UsageError{"--start and --end give the texts of between"};
    std::size_t next = 1;
    // The command's texts: from their options, else the arguments after the command's name.
    const auto take = [&](std::optional<std::string>& given, const char* what) {
        if (given) {
            parsed.texts.push_back(std::move(*given));
            return;
        }
        if (next >= positional.size())
            throw UsageError{parsed.command + " needs " + what + " before the paths"};
        parsed.texts.push_back(positional[next++]);
    };
    if (parsed.command == "between") {
        // Trace "between --start A B doc.rtf": the start comes from its option, the end takes
        // positional "B", next becomes 2, and the paths are just "doc.rtf".
        take(start, "its start text");
        take(end, "its end text");
    } else if (*texts == 1) {
        take(text, "its text");
    }
    // Everything after the command's texts is a path; next is 1 for commands that take no text.
    parsed.paths.assign(positional.begin() + static_cast<std::ptrdiff_t>(next), positional.end());
    // The three settings are applied once, after the loop, on top of what --include gave, so where
    // they stand relative to --include on the command line does not matter.
    parsed.parts = parsed.parts.with(TextPart::LinkTargets, linkTargets)
                       .with(TextPart::ListLabels, listLabels)
                       .withChangeView(changes);
    if (parsed.help || parsed.version)
        return parsed;
    if (parsed.command.empty())
        throw UsageError{"no command given"};
    // Standard input can feed either the path list or one document, not both.
    if (parsed.filesFrom == "-" && std::count(parsed.paths.begin(), parsed.paths.end(), "-") > 0)
        throw UsageError{"standard input (\"-\") cannot be both the list of paths and a document"};
    if (parsed.paths.empty() && parsed.filesFrom.empty())
        throw UsageError{parsed.command + " needs at least one path (\"-\" for standard input)"};
    if (std::count(parsed.paths.begin(), parsed.paths.end(), "-") > 1)
        throw UsageError{"standard input (\"-\") can be read once only"};
    const bool toFile
        = !parsed.textFile.empty() || !parsed.commaFile.empty() || !parsed.csvFile.empty();
    // Only paths named on the command line count here, so text with --files-from and no path still
    // fails this check.
    if (parsed.command == "text" && parsed.paths.size() != 1)
        throw UsageError{"text takes exactly one file"};
    if (parsed.command == "text" && (toFile || parsed.json))
        throw UsageError{"text writes the document text to standard output only"};
    std::vector<std::string> files;
    // Each named destination is compared as text with those before it: "-o out.txt --csv out.txt"
    // throws the different-files message, and two "-" get the standard-output message.
    for (const std::string* file : {&parsed.textFile, &parsed.commaFile, &parsed.csvFile})
        if (!file->empty()) {
            if (std::find(files.begin(), files.end(), *file) != files.end())
                throw UsageError{*file == "-" ? "only one output can go to standard output (\"-\")"
                                              : "-o, --comma and --csv need different files"};
            files.push_back(*file);
        }
    // JSON Lines go to standard output, so no other output may name "-" as well.
    if (parsed.json && std::find(files.begin(), files.end(), "-") != files.end())
        throw UsageError{"--json writes to standard output, which another output takes already"};
    if (parsed.details && (!parsed.json || parsed.count || parsed.filesWithMatches))
        throw UsageError{"--details tells each result's part in --json's records only"};
    if (parsed.quiet && (toFile || parsed.json))
        throw UsageError{"--quiet writes nothing, so it takes no -o, --comma, --csv or --json"};
    // maxCount is an optional, so "-m 0" counts as given here.
    if (parsed.command == "text"
        && (parsed.quiet || parsed.count || parsed.filesWithMatches || parsed.maxCount))
        throw UsageError{"text has nothing to find, so it takes no -q, -c, -l or -m"};
    if (parsed.command == "properties"
        && (toFile || parsed.quiet || parsed.count || parsed.filesWithMatches || parsed.maxCount))
        throw UsageError{"properties writes to standard output, without -o, --comma, --csv, -q, "
                         "-c, -l or -m"};
    if (parsed.count && parsed.filesWithMatches)
        throw UsageError{"--count and --files-with-matches cannot be given together"};
    if ((parsed.count || parsed.filesWithMatches) && (toFile || parsed.quiet))
        throw UsageError{
            "--count and --files-with-matches write to standard output, without -o, --comma, "
            "--csv or --quiet"};
    // Only these commands match texts against the document, so only they take the matching flags
    // below.
    const bool searches = parsed.command == "containing" || parsed.command == "not-containing"
        || parsed.command == "between" || parsed.command == "sets";
    // -i only sets caseSensitive to false, so it passes this check for every command.
    if ((parsed.caseSensitive || parsed.wholeWords) && !searches)
        throw UsageError{"--case-sensitive and --word are for containing, not-containing, "
                         "between and sets"};
    if (parsed.command == "sets" && parsed.sets.empty())
        throw UsageError{"sets needs at least one --set TEXT"};
    // texts holds exactly two entries here, since both calls to take either pushed a text or
    // threw.
    if (parsed.command == "between" && (parsed.texts[0].empty() || parsed.texts[1].empty()))
        throw UsageError{"between needs a start text and an end text that are not empty"};
    return parsed;
}

} // namespace lindenmoor
