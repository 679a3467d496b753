#pragma once

#include <iosfwd>

namespace lindenmoor {

struct CliArguments;
class CliMessages;

// "properties": what each document stores about itself, as "name: value" lines (after the
// path and ":" when more than one document is read, or --source is given), or one JSON
// object a document with --json. Returns the exit status: 0, 1 when a document could not be
// read or the output written, 2 when no document was found.
int writeDocumentProperties(const CliArguments& arguments, std::istream& in, std::ostream& out,
    const CliMessages& messages);

} // namespace lindenmoor
