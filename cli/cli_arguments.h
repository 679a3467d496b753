#pragma once

#include <optional>
#include <string>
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
    std::vector<std::string> extensions; // empty: the default
    unsigned jobs = 0; // 0: one per hardware thread
    std::string textFile; // -o: the results as a text file instead of standard output
    std::string commaFile; // --comma: the results comma-delimited
    bool force = false; // replace those files when they exist
    bool help = false;
};

// The number of texts each command takes right after its name; nullopt for an unknown command.
std::optional<std::size_t> textsOfCommand(const std::string& command);

// Parses arguments; throws UsageError saying what is wrong.
CliArguments parseCliArguments(const std::vector<std::string>& arguments);

struct UsageError {
    std::string message;
};

} // namespace lindenmoor
