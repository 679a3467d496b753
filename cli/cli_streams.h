#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lindenmoor {

struct CliArguments;

// Why a stream could not be written; empty when the reader went away (a closed pipe), which
// ends the output quietly as in other tools.
std::string writeFailure(std::ostream& out);

// The paths a --files-from list holds, one a line or NUL-separated, taken as bytes; empty
// entries are passed over. Appended to paths; the reason when the list cannot be read.
std::string readPathList(
    const CliArguments& arguments, std::istream& in, std::vector<std::string>& paths);

// Standard input read whole, as the document named "-": its bytes, or why it cannot be read.
struct StandardInput {
    std::string bytes;
    std::string failure;
};
StandardInput readStandardInput(std::istream& in);

} // namespace lindenmoor
