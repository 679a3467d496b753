#pragma once

#include <string_view>

namespace lindenmoor {

class TextSink;

// Reads a plain-text file: each line a paragraph, whether it ends in CR LF, CR or LF. Its
// characters are decoded as decodedPlainText() decodes them, in the encoding named when one is.
void readPlainText(std::string_view bytes, std::string_view encoding, TextSink& sink);

} // namespace lindenmoor
