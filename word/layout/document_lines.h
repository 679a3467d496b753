#pragma once

#include <string>
#include <string_view>

namespace lindenmoor {

// The lines a word processor lays a document's main text out into, in order, each followed
// by LF: a wrapped paragraph gives several lines, an empty one a single empty line, table
// cells give theirs row by row and cell by cell. A line is its visible text without the mark
// that ends it. Throws Error as readDocumentText() does.
std::string readDocumentLines(const std::string& path);
std::string documentLinesFromBytes(std::string_view bytes);

} // namespace lindenmoor
