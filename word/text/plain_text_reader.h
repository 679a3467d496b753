#pragma once

#include <string_view>

namespace lindenmoor {

class TextSink;

// Reads a plain-text file: each line a paragraph, whether it ends in CR LF, CR or LF. The
// encoding is UTF-8 or UTF-16 when a byte-order mark says so, UTF-8 when the bytes are valid
// UTF-8, and Windows-1252 otherwise.
void readPlainText(std::string_view bytes, TextSink& sink);

} // namespace lindenmoor
