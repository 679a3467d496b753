#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lindenmoor {

// lindenmoor-cli: the extraction commands without windows, for scripts and batch work.
// arguments excludes the program name. Returns the exit status: 0 when every document was
// read, 1 when some could not be, 2 for a usage error.
int runCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace lindenmoor
