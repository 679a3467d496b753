#pragma once

#include "word/model/formatting.h"

#include <string_view>

namespace lindenmoor {

class LayoutSink;

// Tells builder a Word 2003 XML document's main text with everything that decides its line
// breaks: each section's page width, margins and columns, indents and tab stops through the
// styles and lists, the list labels Word showed, fonts and sizes, and table cell widths.
// Throws Error as the text reader does.
void readWord2003Layout(std::string_view bytes, LayoutSink& builder);

// The text of a document whose styles state no font: Word 2003's Normal, Times New Roman at
// 12 points.
RunFormat word2003DefaultRunFormat();

} // namespace lindenmoor
