#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lindenmoor {

// Where a stretch of a document's text comes from: its main text or a part read beyond it.
enum class TextOrigin : unsigned char {
    Main,
    TextBox,
    Embedded,
    Footnote,
    Header,
    Footer,
    Endnote,
    Comment
};

// "main", "textbox", "embedded", "footnote", "header", "footer", "endnote", "comment".
std::string_view textOriginName(TextOrigin origin) noexcept;

// A stretch of the text from start to the next stretch's start (or the text's end); a
// comment's has the index of its details.
struct TextStretch {
    std::size_t start;
    TextOrigin origin;
    std::uint32_t comment = 0;
};

// Who wrote a comment and when (ISO 8601, as the document has it); empty when not known.
struct CommentDetails {
    std::string author;
    std::string date;
};

// A document's text as Word returns it, with where its table rows end, which the text alone
// cannot tell: a row's end mark (CR then 7) looks just like the mark of an empty last cell.
struct DocumentText {
    std::string text;
    std::vector<std::size_t> rowEnds; // the offset of each row end mark's CR, ascending
    // What the file is: "docx", "doc", "rtf", "odt", "fodt", "html", "mht", "xml" (Word 2003
    // XML, or a package as one XML file) or "text"; empty when not known.
    std::string_view format = {};
    // Where the parts read beyond the main text start, ascending; none when all is main text.
    std::vector<TextStretch> stretches = {};
    std::vector<CommentDetails> comments = {}; // by TextStretch::comment

    // The stretch of the text at offset: main text when no stretch holds it.
    TextStretch stretchAt(std::size_t offset) const noexcept;
};

} // namespace lindenmoor
