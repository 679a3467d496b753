#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::samples {

// A compound file holding the named streams; streams under 4096 bytes go into the mini stream,
// as real files do. A name with "/" names a stream in storages ("ObjectPool/_1/WordDocument").
std::string makeCompoundFile(const std::vector<std::pair<std::string, std::string>>& streams);

// A small Word 97-2003 document, written the way Word lays one out.
struct Doc {
    struct Piece {
        std::u16string text;
        bool eightBit = false; // stored as Windows-1252 bytes rather than UTF-16
    };
    // The text in character positions: main text, footnotes, headers, comments, endnotes, text
    // boxes, text boxes of the headers.
    std::vector<Piece> pieces;
    std::uint32_t mainLength = 0; // characters of main text; those the parts below leave: footnotes
    std::uint32_t headerLength = 0;
    std::uint32_t commentLength = 0;
    std::uint32_t endnoteLength = 0;
    std::uint32_t textBoxLength = 0;
    std::uint32_t headerTextBoxLength = 0;
    // Footnote references: main-text position, and whether the mark is numbered.
    std::vector<std::pair<std::uint32_t, bool>> footnoteReferences = {};
    std::vector<std::uint32_t> footnoteStarts = {}; // footnote text positions, plus the end
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hidden = {}; // character ranges

    // The style sheet, by style index: 0 is Normal. Styles hide their text or not, and may
    // hold other properties (grpprls) over those of the style they are based on.
    struct Style {
        std::u16string name;
        bool character = false; // a character style; else a paragraph style
        bool hidden = false;
        std::uint16_t base = 0x0FFF; // none
        std::string paragraphProperties = {};
        std::string characterProperties = {};
    };
    std::vector<Style> styles = {};
    std::uint16_t defaultFont = 0;
    using StyledRange = std::pair<std::pair<std::uint32_t, std::uint32_t>, std::uint16_t>;
    std::vector<StyledRange> characterStyles = {}; // character ranges and their style
    std::vector<StyledRange> paragraphStyles = {}; // paragraph ranges and their style

    // Formatting by character ranges: character properties, and paragraphs' style with their
    // properties (grpprls).
    struct Formatted {
        std::uint32_t first;
        std::uint32_t last;
        std::string properties;
        std::uint16_t style = 0; // paragraphs only
    };
    std::vector<Formatted> characterRuns = {};
    std::vector<Formatted> paragraphRuns = {};
    std::vector<std::u16string> fonts = {}; // the font table, by index
    // Sections: the position after each one's last character, and its properties.
    std::vector<std::pair<std::uint32_t, std::string>> sections = {};

    // The parts after the footnotes, positions counted from each part's start. Endnotes as the
    // footnotes; comments: main-text positions of their marks, and where their texts start.
    std::vector<std::pair<std::uint32_t, bool>> endnoteReferences = {};
    std::vector<std::uint32_t> endnoteStarts = {};
    std::vector<std::uint32_t> commentReferences = {};
    std::vector<std::uint32_t> commentStarts = {};
    // Who wrote each comment (an index into commentAuthors, and initials) and when (packed as
    // Word packs times; 0 for none), by comment. Comments it leaves out name the first author.
    // Times are written as Word 2002 on writes them, in a longer file information block.
    struct CommentMark {
        std::uint16_t author = 0;
        std::uint32_t time = 0;
        std::u16string initials = {};
    };
    std::vector<std::u16string> commentAuthors = {};
    std::vector<CommentMark> commentMarks = {};
    // Where each story of the headers starts (six for the notes' separators, then six for each
    // section), plus the end of the last.
    std::vector<std::uint32_t> headerStories = {};
    // Text box stories in their part: where each starts, and the shape it fills; a story kept
    // for reuse (Word always ends with one) has none. Shapes: anchor position and shape id.
    struct TextBoxStory {
        std::uint32_t start;
        std::uint32_t shapeId = 0;
        bool reusable = false;
    };
    std::vector<TextBoxStory> textBoxes = {};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shapes = {};
    std::vector<TextBoxStory> headerTextBoxes = {};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> headerShapes = {};

    std::string data = {}; // the Data stream (pictures), written when not empty
    // Streams of the object pool's storages, by their path in it ("_1/WordDocument").
    std::vector<std::pair<std::string, std::string>> objectStreams = {};

    std::uint16_t ident = 0xA5EC; // wIdent: what wrote the file
    std::uint16_t nFib = 0xC1;
    bool encrypted = false;
};

// The .doc file: its compound file with a WordDocument and a 1Table stream.
std::string makeDoc(const Doc& doc);
// The streams of that compound file, by path.
std::vector<std::pair<std::string, std::string>> docStreams(const Doc& doc);

} // namespace lindenmoor::samples
