#pragma once

#include <string_view>

namespace lindenmoor {

class LayoutSink;

// Tells builder an RTF document's text with its own formatting: the page and margins of each
// section, the style sheet, paragraph indents and tab stops, fonts, sizes and the other
// character properties that change widths, list labels, and table cells in the widths their
// row definitions give (nested tables too). Throws Error as the text reader does.
void readRtfLayout(std::string_view bytes, LayoutSink& builder);

} // namespace lindenmoor
