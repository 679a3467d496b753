#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::samples {

// A small Word 6.0/95 document, written the way Word 6.0 lays one out: one WordDocument
// stream holding the text, its formatting and its tables. Properties are Word 6's one-byte
// modifiers (grpprls), as stored.
struct Word6Doc {
    // The text as stored, 8-bit in the document's code page: main text, footnotes, headers,
    // annotations, endnotes.
    std::string text;
    std::uint32_t mainLength = 0; // characters of main text; those the parts below leave: footnotes
    std::uint32_t headerLength = 0;
    std::uint32_t commentLength = 0;
    std::uint32_t endnoteLength = 0;
    // Fast-saved: the text stored in pieces out of order, through a piece table, with each
    // piece's own properties (a Word 6 grpprl, or none).
    bool fastSaved = false;
    std::vector<std::uint32_t> pieceStarts = {}; // character positions where pieces start
    std::vector<std::string> pieceProperties = {}; // by piece; empty: none

    std::vector<std::pair<std::uint32_t, bool>> footnoteReferences = {};
    std::vector<std::uint32_t> footnoteStarts = {};
    std::vector<std::pair<std::uint32_t, bool>> endnoteReferences = {};
    std::vector<std::uint32_t> endnoteStarts = {};
    std::vector<std::uint32_t> commentReferences = {};
    std::vector<std::uint32_t> commentStarts = {};
    // Where each story of the headers starts, plus the end of the last.
    std::vector<std::uint32_t> headerStories = {};

    struct Style {
        std::string name;
        bool character = false;
        std::uint16_t base = 0x0FFF;
        std::string paragraphProperties = {};
        std::string characterProperties = {};
    };
    std::vector<Style> styles = {};
    std::uint16_t defaultFont = 0;
    struct Formatted {
        std::uint32_t first;
        std::uint32_t last;
        std::string properties;
        std::uint16_t style = 0; // paragraphs only
    };
    std::vector<Formatted> characterRuns = {};
    std::vector<Formatted> paragraphRuns = {};
    struct Font {
        std::string name;
        unsigned char charset = 0;
    };
    std::vector<Font> fonts = {};
    std::vector<std::pair<std::uint32_t, std::string>> sections = {};
    std::uint16_t defaultTabStop = 720;

    std::uint16_t ident = 0xA5DC;
    std::uint16_t nFib = 101; // 101 Word 6.0, 104 Word 95
    std::uint16_t lid = 0x0409;
    bool encrypted = false;
};

// The .doc file: its compound file with the WordDocument stream.
std::string makeWord6Doc(const Word6Doc& doc);

} // namespace lindenmoor::samples
