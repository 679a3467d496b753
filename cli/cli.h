#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lindenmoor {

// lindenmoor-cli: the extraction commands without windows, for scripts and batch work.
// arguments excludes the program name; in is standard input (a document named "-"). Returns
// the exit status: 0 when every document was read and every result written, 1 when some
// document or folder could not be read or a write failed, 2 for a usage error or a destination that
// cannot be written.
int runCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
    std::ostream& err);
// The same with nothing on standard input.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lindenmoor
