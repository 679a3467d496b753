#pragma once

#include "samples/doc_writer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lindenmoor::fixture {

using samples::Doc;
using samples::makeCompoundFile;
using samples::makeDoc;

// The lists of a .doc, as Word keeps them in its table stream.
struct DocLists {
    struct Level {
        int start = 1;
        int numberFormat = 0; // 0 1, 1 I, 2 i, 3 A, 4 a, 23 bullet, 255 none
        std::u16string text; // characters 0 to 8 stand for the numbers of those levels
        std::string characterProperties = {}; // of the label (its font, say)
    };
    struct List {
        std::uint32_t id;
        std::vector<Level> levels; // one for a simple list, else nine (missing ones are made)
    };
    // What paragraphs name by sprmPIlfo (from 1): a list, with the levels it starts again at a
    // number the first time it is used.
    struct Format {
        std::uint32_t list;
        std::vector<std::pair<int, int>> restarts = {}; // level, number
    };
    std::vector<List> lists;
    std::vector<Format> formats;
};

// The .doc of makeDoc, with the lists in its table stream.
std::string makeDocWithLists(const Doc& doc, const DocLists& lists);

// A property (sprm) of Word 97 as stored: its code, then its operand.
std::string docSprm(std::uint16_t code, std::string operand);
std::string twoBytes(std::uint16_t value);

} // namespace lindenmoor::fixture
