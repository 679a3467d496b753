#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

namespace lindenmoor {

// A limit on the lines laid out that lays out every one.
inline constexpr std::size_t kEveryLine = std::numeric_limits<std::size_t>::max();

// The lines a word processor lays a document's main text out into, in order, each followed
// by LF: a wrapped paragraph gives several lines, an empty one a single empty line, table
// cells give theirs row by row and cell by cell. A line is its visible text without the mark
// that ends it. With a line limit, only the first lineLimit lines are laid out and given (all
// of them when the document has fewer). Throws Error as readDocumentText() does.
std::string readDocumentLines(const std::string& path, std::size_t lineLimit = kEveryLine,
    std::string_view textEncoding = {});
std::string documentLinesFromBytes(
    std::string_view bytes, std::size_t lineLimit = kEveryLine, std::string_view textEncoding = {});

// Starts the font library the layout uses, which otherwise starts with the first document laid
// out: before reading on several threads, so that it starts while memory is to be had (it does
// not survive running out of memory while it starts). Throws Error when it cannot start.
void startLayout();

} // namespace lindenmoor
