#pragma once

#include <optional>
#include <string_view>

// Lengths as markup writes them, in twips, and the style declarations that hold them.
namespace lindenmoor {

// The value of a property among style declarations ("width:90pt; Height:60pt"), its name
// told apart ignoring ASCII case, trimmed; empty when they do not set it.
std::string_view styleDeclaration(std::string_view declarations, std::string_view property);

// A length with its unit, "8.5in", "2.54cm", "25.4mm", "72pt", "6pc", "96px" (a pixel a 96th
// of an inch), or a bare 0: kept within ten million twips; nothing for another unit, a
// percentage, "auto" or what is not a number.
std::optional<int> twipsOfLength(std::string_view length);

// DrawingML's English Metric Units, 635 to the twip; kept within ten million twips.
int twipsOfEmu(long long emu);

// The width of a VML shape from its style ("width:90pt;height:60pt") when the shape stands in
// the text as a character would; nothing for a shape placed on the page on its own
// (position:absolute) or of no width.
std::optional<int> inlineShapeWidth(std::string_view style);

} // namespace lindenmoor
