#pragma once

#include <string_view>

// The characters of the document text that are marks rather than letters: what every reader
// writes for them, and what the layout and the commands look for.
namespace lindenmoor::marks {

inline constexpr char kNoteReference = '\x02'; // a numbered note reference, and note marks
inline constexpr char kComment = '\x05';
inline constexpr char kCellEnd = '\x07'; // follows the paragraph mark that ends a cell or row
inline constexpr char kTab = '\t';
inline constexpr char kLineBreak = '\x0B';
inline constexpr char kPageBreak = '\x0C'; // also the mark that ends a section
inline constexpr char kParagraphEnd = '\r';
inline constexpr char kColumnBreak = '\x0E';
inline constexpr char kNoBreakHyphen = '\x1E';
inline constexpr char kOptionalHyphen = '\x1F';
inline constexpr std::string_view kSymbol = "("; // a character from a symbol font
inline constexpr std::string_view kNoBreakSpace = "\xC2\xA0";

// One mark as a text of its own, for the sink's text().
constexpr std::string_view text(const char& mark)
{
    return {&mark, 1};
}

} // namespace lindenmoor::marks
