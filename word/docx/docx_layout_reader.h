#pragma once

namespace lindenmoor {

class LayoutSink;
class ZipArchive;

// Reads a WordprocessingML package's main text into the layout builder with everything that
// decides its line breaks: page widths and margins, indents, tab stops, list labels, fonts
// and sizes through defaults, styles and direct formatting, and table cell widths.
void readWordprocessingLayout(const ZipArchive& package, LayoutSink& builder);

} // namespace lindenmoor
