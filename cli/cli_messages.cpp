/*
 * Builds each message whole in one string, either as a JSON object with the path first or as a
 * prefixed text line, and hands it to the error stream in a single insertion.
 */
#include "cli/cli_messages.h"

#include "cli/result_writers.h"

#include <ostream>
#include <string>

namespace lindenmoor {

void CliMessages::write(std::string_view kind, std::string_view path, std::string_view text) const
{
    std::string line;
    if (m_json) {
        line = "{";
        if (!path.empty()) {
            appendJsonPath(path, line);
            line.push_back(',');
        }
        line.append("\"").append(kind).append("\":");
        appendJsonString(text, line);
        line.append("}\n");
    } else {
        line = "lindenmoor-cli: ";
        // Only warnings carry a kind word in text form; an error reads as "lindenmoor-cli: a.docx:
        // text".
        if (kind == "warning")
            line.append("warning: ");
        if (!path.empty())
            line.append(path).append(": ");
        line.append(text).push_back('\n');
    }
    m_err << line;
}

} // namespace lindenmoor
