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

    std::uint16_t nFib = 0xC1;
    bool encrypted = false;
};

// The .doc file: its compound file with a WordDocument and a 1Table stream.
std::string makeDoc(const Doc& doc);

} // namespace lindenmoor::fixture
