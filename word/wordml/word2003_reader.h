#pragma once

#include <string_view>

namespace lindenmoor {

class TextSink;

// Reads a Word 2003 XML document (w:wordDocument, one XML file): its body as Word returns it,
// each footnote where its mark stands, and the parts the sink wants. Throws Error for damaged
// XML and for XML that is not such a document.
void readWord2003Xml(std::string_view bytes, TextSink& sink);

} // namespace lindenmoor
