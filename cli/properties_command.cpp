/*
 * Runs the properties command. It gathers paths from the arguments and an optional list, expands
 * them into documents, reads each document's stored properties, and writes them as JSON objects or
 * name-value lines. Standard input, named "-", is read once and its bytes reused if it is listed
 * again. A document that cannot be read is reported and skipped, which makes the status 1. A write
 * failure stops the loop, but a closed pipe still ends with status 0.
 */
#include "cli/properties_command.h"

#include "cli/cli_arguments.h"
#include "cli/cli_messages.h"
#include "cli/cli_streams.h"
#include "cli/result_writers.h"
#include "common/error.h"
#include "common/run_observer.h"
#include "common/step_report.h"
#include "documents/document_list.h"
#include "documents/folder_commands.h"
#include "word/document_properties_reader.h"

#include <optional>
#include <ostream>

namespace lindenmoor {

namespace {

void appendJson(const std::string& path, std::size_t index, const DocumentProperties& properties,
    std::string& out)
{
    out.push_back('{');
    appendJsonPath(path, out);
    // The index is counted from 0 here and written from 1, so the third document gives "index":3.
    out.append(",\"index\":").append(std::to_string(index + 1));
    for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
        const auto property = static_cast<DocumentProperty>(i);
        const std::optional<std::string>& value = properties.get(property);
        if (!value)
            continue;
        out.append(",\"").append(documentPropertyName(property)).append("\":");
        // Count properties go in unquoted, their stored text taken as the JSON number; all other
        // properties are quoted and escaped.
        if (isCountProperty(property))
            out.append(*value);
        else
            appendJsonString(*value, out);
    }
    out.append("}\n");
}

// "name: value" lines; a value's own line ends are written as spaces, so that a line is a
// property.
void appendLines(
    const std::string* path, bool nul, const DocumentProperties& properties, std::string& out)
{
    for (std::size_t i = 0; i < kDocumentPropertyCount; ++i) {
        const auto property = static_cast<DocumentProperty>(i);
        const std::optional<std::string>& value = properties.get(property);
        if (!value)
            continue;
        // With nul, a NUL replaces the colon after the path, so a path that itself holds ':' can
        // still be told apart from the name.
        if (path)
            out.append(*path).push_back(nul ? '\0' : ':');
        out.append(documentPropertyName(property)).append(": ");
        for (const char c : *value)
            out.push_back(c == '\n' || c == '\r' ? ' ' : c);
        out.push_back('\n');
    }
}

} // namespace

int writeDocumentProperties(
    const CliArguments& arguments, std::istream& in, std::ostream& out, const CliMessages& messages)
{
    // The list read below is appended to this copy, so listed paths come after those given on the
    // command line.
    std::vector<std::string> paths = arguments.paths;
    if (!arguments.filesFrom.empty())
        if (const std::string why = readPathList(arguments, in, paths); !why.empty()) {
            messages.error("cannot read the list of paths " + arguments.filesFrom + ": " + why);
            return 2;
        }
    DocumentList documents;
    RunObserver quiet;
    const FolderOutcome added = addPaths(documents, paths,
        arguments.patterns.empty() ? documentFilePatterns() : arguments.patterns, quiet,
        arguments.globs);
    bool whole = true;
    for (const std::string& folder : added.unreadable) {
        messages.error(folder, "The folder could not be read and was skipped");
        whole = false;
    }
    // If every folder was read, nothing matched, which gives a message and status 2. If some
    // folder was unreadable, its errors were already given and the status is 1.
    if (documents.count() == 0) {
        if (whole)
            messages.error("No files added.");
        return whole ? 2 : 1;
    }
    std::optional<StandardInput> standardInput;
    // Paths are shown whenever output could come from several documents; a single argument naming
    // a folder shows paths even when it holds one document.
    const bool withPath = arguments.showSource || !arguments.filesFrom.empty()
        || documents.count() > 1 || (arguments.paths.size() == 1 && isFolder(arguments.paths[0]));
    std::string text;
    for (std::size_t index = 0; index < documents.count(); ++index) {
        const std::string& path = documents.text(index);
        DocumentProperties properties;
        try {
            if (path == "-") {
                // Standard input can only be consumed once, so a second "-" reuses the saved bytes
                // or the saved failure.
                if (!standardInput)
                    standardInput = readStandardInput(in);
                if (!standardInput->failure.empty())
                    throw Error(standardInput->failure);
                properties = documentPropertiesFromBytes(standardInput->bytes);
            } else {
                properties = readDocumentProperties(path);
            }
        } catch (const std::exception& error) {
            messages.error(path, describeError(error));
            whole = false;
            continue;
        }
        text.clear();
        if (arguments.json)
            appendJson(path, index, properties, text);
        else
            appendLines(withPath ? &path : nullptr, arguments.nul, properties, text);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // A failed write ends the loop; the reason is looked up after the flush below.
        if (!out)
            break;
    }
    out.flush();
    if (!out) {
        const std::string why = writeFailure(out);
        if (why.empty())
            return 0; // the reader of the pipe has all it wanted
        messages.error("cannot write the properties to standard output: " + why);
        return 1;
    }
    return whole ? 0 : 1;
}

} // namespace lindenmoor
