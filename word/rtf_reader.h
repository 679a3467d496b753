#pragma once

#include <string_view>

namespace lindenmoor {

class TextSink;

// Reads a Rich Text Format document: the body and its footnotes, field results without their
// instructions, no hidden or deleted text, none of the tables and destinations that hold no
// body text (fonts, colours, styles, pictures, headers and footers). Throws Error when the
// file is cut short or malformed, or exceeds a limit on nesting or token size.
void readRtf(std::string_view bytes, TextSink& sink);

} // namespace lindenmoor
