#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The one-byte property modifiers of Word 6.0 and Word 95, and the two-byte codes Word 97 has
// for the same properties.
namespace lindenmoor::doc {

// Sizes of operands that are not fixed.
constexpr unsigned char kVariable = 255; // a one-byte count, then that many bytes
constexpr unsigned char kVariableLong = 254; // a two-byte count, then one byte less than it
constexpr unsigned char kTabChanges = 253; // sprmPChgTabs: a count, or 255 and its tabs counted

struct Word6Sprm {
    unsigned char size = 0; // of the operand, in bytes, or one of the sizes above
    std::uint16_t word97 = 0; // the Word 97 code; 0 for none
};

// What a Word 6.0/95 modifier is; unknown ones take no operand and have no Word 97 code.
const Word6Sprm& word6Sprm(unsigned char code);

// The size of the operand of the Word 6.0/95 modifier code at grpprl[at], any count it has
// included; nullopt when the grpprl is cut short of it.
std::optional<std::size_t> word6OperandSize(
    std::string_view grpprl, std::size_t at, unsigned char code);

// Calls visit(code, operand) for each modifier of a Word 6.0/95 grpprl, the operand with any
// count it has; a grpprl cut short ends the walk.
template <class Visit> void forEachWord6Sprm(std::string_view grpprl, Visit&& visit)
{
    std::size_t at = 0;
    while (at < grpprl.size()) {
        const auto code = static_cast<unsigned char>(grpprl[at++]);
        const std::optional<std::size_t> size = word6OperandSize(grpprl, at, code);
        if (!size)
            return;
        visit(code, grpprl.substr(at, *size));
        at += *size;
    }
}

// The size of a Word 97 modifier's operand as its code gives it; 0 for variable ones.
std::size_t fixedOperandSize(std::uint16_t word97);

// Appends the Word 97 form of sprmTDefTable's operand, given Word 6's after its count: the
// cell count, the cells' edges, then each cell's descriptor, 10 bytes in Word 6 and 20 in
// Word 97 (its flags first in both).
void appendWord97TableDefinition(std::string_view word6, std::string& out);

} // namespace lindenmoor::doc
