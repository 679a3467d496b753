#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::fixture {

// A compound file holding the named streams; streams under 4096 bytes go into the mini stream,
// as real files do.
std::string makeCompoundFile(const std::vector<std::pair<std::string, std::string>>& streams);

// A small Word 97-2003 document, written the way Word lays one out.
struct Doc {
    struct Piece {
        std::u16string text;
        bool eightBit = false; // stored as Windows-1252 bytes rather than UTF-16
    };
    std::vector<Piece> pieces; // main text, then footnote text, in character positions
    std::uint32_t mainLength = 0; // characters of main text; the rest is footnote text
    // Footnote references: main-text position, and whether the mark is numbered.
    std::vector<std::pair<std::uint32_t, bool>> footnoteReferences = {};
    std::vector<std::uint32_t> footnoteStarts = {}; // footnote text positions, plus the end
    std::vector<std::pair<std::uint32_t, std::uint32_t>> hidden = {}; // character ranges

    // The style sheet, by style index: 0 is Normal. Styles hide their text or not.
    struct Style {
        std::u16string name;
        bool character = false; // a character style; else a paragraph style
        bool hidden = false;
    };
    std::vector<Style> styles = {};
    using StyledRange = std::pair<std::pair<std::uint32_t, std::uint32_t>, std::uint16_t>;
    std::vector<StyledRange> characterStyles = {}; // character ranges and their style
    std::vector<StyledRange> paragraphStyles = {}; // paragraph ranges and their style

    std::uint16_t nFib = 0xC1;
    bool encrypted = false;
};

// The .doc file: its compound file with a WordDocument and a 1Table stream.
std::string makeDoc(const Doc& doc);

} // namespace lindenmoor::fixture
